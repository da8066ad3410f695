/*
 * Shows one function key at a time: its name, its activation mode with an optional time, and the
 * outputs linked to it. ShowKey loads everything for the chosen tab, and the handlers write a
 * change straight to the data module. While ShowKey runs, Updating() makes them ignore the changes
 * it causes. The link actions work on the table row behind the selected grid line, store in
 * functionKeyRow_ which row to select next, and call ShowKey to rebuild the list.
 */
#include "forms/programs/TFunctionKeyPage.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTimeEdit>
#include <QToolButton>
#include <algorithm>

#include "data/TMsBaseData.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/MainUnitTables.h"
#include "forms/common/TimePicker.h"
#include "forms/common/UnitOutputs.h"
#include "forms/programs/FunctionKeys.h"
#include "forms/programs/TFormTastiFunzione.h"
#include "prompt/PromptService.h"
#include "ui_TFunctionKeyPage.h"

using namespace qyl::programs;
using qyl::forms::PickerSeconds;
using qyl::forms::SetPickerSeconds;

namespace {

constexpr int kPageId = 1006;
constexpr int kTextOn = 119;
constexpr int kTextOff = 120;
constexpr int kTextTableFull = 258;
constexpr int kTextConfirmDelete = 260;
constexpr int kCaptionConfirmDelete = 261;
constexpr int kCaptionLink = 283;
// In seconds, so 15 minutes: a time this short can be shown without hours.
constexpr int kOldMaxTime = 900;
constexpr int kColumnWidths[] = {40, 344, 67};

}  // namespace

TFunctionKeyPage::TFunctionKeyPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TFunctionKeyPage>()) {
  ui_->setupUi(this);
  // The language gives the tabs their captions.
  for (int key = 0; key < kFunctionKeys; ++key) ui_->TabControlTastiFunzione->addTab(QString::number(key + 1));
  TStringGrid& grid = *ui_->StringGridTasti;
  grid.setColumnCount(std::size(kColumnWidths));
  // One header row and one line that stays, blank, when the key has no links.
  grid.setRowCount(2);
  grid.SetFixedRows(1);
  for (int column = 0; column < grid.columnCount(); ++column) grid.setColumnWidth(column, kColumnWidths[column]);
  grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  grid.setSelectionMode(QAbstractItemView::SingleSelection);
  grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
  const std::pair<QToolButton*, QAction*> buttons[] = {{ui_->ButtonKeyInsert, ui_->ActionKeyInsert},
                                                       {ui_->ButtonKeyDuplicate, ui_->ActionKeyDuplicate},
                                                       {ui_->ButtonKeyModify, ui_->ActionKeyModify},
                                                       {ui_->ButtonKeyDelete, ui_->ActionKeyDelete}};
  // The buttons follow their actions, so enabling or disabling an action is enough to do the same
  // to its button.
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  connect(ui_->ActionKeyInsert, &QAction::triggered, this, &TFunctionKeyPage::ActionKeyInsertExecute);
  connect(ui_->ActionKeyDuplicate, &QAction::triggered, this, &TFunctionKeyPage::ActionKeyDuplicateExecute);
  connect(ui_->ActionKeyModify, &QAction::triggered, this, &TFunctionKeyPage::ActionKeyModifyExecute);
  connect(ui_->ActionKeyDelete, &QAction::triggered, this, &TFunctionKeyPage::ActionKeyDeleteExecute);
  connect(&grid, &TStringGrid::cellSelected, this, &TFunctionKeyPage::ShowLinkActionStates);
  connect(ui_->TabControlTastiFunzione, &QTabBar::currentChanged, this, &TFunctionKeyPage::TabControlTastiFunzioneChange);
  connect(ui_->ComboAttivazione, &QComboBox::activated, this, &TFunctionKeyPage::ComboAttivazioneChange);
  connect(ui_->TimeMaxDuration, &QTimeEdit::timeChanged, this, &TFunctionKeyPage::TimeMaxDurationChange);
  connect(ui_->EditNomeFunzione, &QLineEdit::returnPressed, this, &TFunctionKeyPage::EditNomeFunzioneKeyPress);
  // The name field's focus and key events are seen through eventFilter, which decides from them
  // whether leaving the field writes the name.
  ui_->EditNomeFunzione->installEventFilter(this);
}

TFunctionKeyPage::~TFunctionKeyPage() = default;

// An item counts as available once it is both defined and loaded.
bool TFunctionKeyPage::HasItem(const char* name) const {
  TMsBaseData* item = Item(DataModule().Master, name);
  return item->GetDefined() && item->GetLoaded();
}

int TFunctionKeyPage::CurrentKey() const { return ui_->TabControlTastiFunzione->currentIndex(); }

bool TFunctionKeyPage::IsOffered(int) const { return DataModule().HasFunctionKeys(); }

void TFunctionKeyPage::ActionTastiFunzioneExecute() {
  {
    // Keeps the tab change from calling ShowKey, which is called below once the remembered row has
    // been cleared.
    const QSignalBlocker quiet(ui_->TabControlTastiFunzione);
    ui_->TabControlTastiFunzione->setCurrentIndex(0);
  }
  // With -1, FillLinks selects the first link of the key.
  functionKeyRow_ = -1;
  ShowKey(0);
  Host().SelectPageButton(kPageId);
}

void TFunctionKeyPage::TabTastiFunzioneShow() {
  switch (DataModule().GetFunctionKeyMaxTime()) {
    // A maximum of 0 leaves the display format as it is.
    case 0: return;
    case kOldMaxTime: ui_->TimeMaxDuration->setDisplayFormat(qyl::forms::MinutesSecondsFormat()); return;
    default: ui_->TimeMaxDuration->setDisplayFormat(qyl::forms::HoursMinutesSecondsFormat()); return;
  }
}

void TFunctionKeyPage::TabControlTastiFunzioneChange() { ShowKey(CurrentKey()); }

void TFunctionKeyPage::ShowTime(bool timed, int seconds) {
  ui_->LabelTempoMassimo->setVisible(timed);
  ui_->TimeMaxDuration->setVisible(timed);
  // Blocked so that showing a time is not taken for an entry and written back by
  // TimeMaxDurationChange.
  const QSignalBlocker quiet(ui_->TimeMaxDuration);
  SetPickerSeconds(*ui_->TimeMaxDuration, timed ? seconds : 0);
}

void TFunctionKeyPage::ShowKey(int key) {
  // Also covers the -1 of a tab bar without a current tab.
  if (key < 0 || key >= kFunctionKeys) return;
  TNauriDataModule& module = DataModule();
  const UpdatingGuard guard(*this);
  if (HasItem("NomeShortCut")) {
    TMsBaseData* names = Item(DataModule().Master, "NomeShortCut");
    ui_->EditNomeFunzione->setMaxLength(
        std::clamp(names->GetDetectedDimensionX() - kKeyNamePrefix, 0, kKeyNameLength));
    ui_->EditNomeFunzione->setText(KeyNameText(names->GetStringElement(key)));
  }
  const int mode = module.GetFunctionKeyType(key);
  // A mode above kmPushButton has no entry in the list and is shown as no selection.
  ui_->ComboAttivazione->setCurrentIndex(mode <= kmPushButton ? mode : -1);
  ShowTime(mode == kmTimed, module.GetFunctionKeyTime(key));
  FillLinks(key);
}

void TFunctionKeyPage::FillLinks(int key) {
  TStringGrid& grid = *ui_->StringGridTasti;
  grid.setRowCount(2);
  for (int column = 0; column < grid.columnCount(); ++column) {
    grid.SetCells(column, 1, QString());
    // The object in column 0 holds the table row of a link, which CurrentLink reads back. The
    // blank line gets 0.
    grid.SetObjects(column, 1, 0);
  }
  grid.setCurrentCell(-1, -1);
  int listed = 0;
  if (HasItem("UsciteShortCut")) {
    TMsBaseData& links = *Item(DataModule().Master, "UsciteShortCut");
    for (const int row : KeyLinkRows(links, key)) {
      ++listed;
      if (listed >= grid.rowCount()) grid.setRowCount(listed + 1);
      grid.SetCells(0, listed, QString::number(listed));
      grid.SetObjects(0, listed, row);
      grid.SetCells(1, listed,
                    qyl::forms::LinkOutputText(
                        DataModule(), ItemInt(links.GetVectorField(row, FunctionKeyOutput::kOutput))));
      const bool on = ItemInt(links.GetVectorField(row, FunctionKeyOutput::kKey)) & kKeyLinkOn;
      grid.SetCells(2, listed, Text(on ? kTextOn : kTextOff));
      if (row == functionKeyRow_) grid.SelectCell(1, listed);
    }
  }
  // The header's object holds the number of links. CurrentLink needs it to tell the blank line
  // from a link in table row 0, as both have the object 0.
  grid.SetObjects(0, 0, listed);
  if (functionKeyRow_ < 0 && listed > 0) grid.SelectCell(1, 1);
  // Called after the count is stored, because selecting a line earlier may have set the actions
  // from the old count.
  ShowLinkActionStates();
}

void TFunctionKeyPage::ShowLinkActionStates() {
  const bool link = CurrentLink() >= 0;
  for (QAction* action : {ui_->ActionKeyDuplicate, ui_->ActionKeyModify, ui_->ActionKeyDelete}) action->setEnabled(link);
}

void TFunctionKeyPage::ComboAttivazioneChange() {
  if (Updating()) return;
  const int key = CurrentKey();
  TNauriDataModule& module = DataModule();
  const int mode = std::max(ui_->ComboAttivazione->currentIndex(), 0);
  if (mode == kmTimed) {
    ShowTime(true, module.GetFunctionKeyTime(key));
  } else {
    ShowTime(false, 0);
    // Modes other than timed keep no duration, so the stored time is cleared before the new mode
    // is written.
    module.SetFunctionKeyTime(key, 0);
  }
  module.SetFunctionKeyType(key, static_cast<uint8_t>(mode));
}

void TFunctionKeyPage::TimeMaxDurationChange() {
  if (Updating()) return;
  const int key = CurrentKey();
  TNauriDataModule& module = DataModule();
  const int seconds = PickerSeconds(*ui_->TimeMaxDuration);
  if (seconds > module.GetFunctionKeyMaxTime()) {
    // A time above the maximum is not written, and the stored one is shown again: with a maximum
    // of 900, an entry of 901 goes back.
    ShowTime(true, module.GetFunctionKeyTime(key));
    return;
  }
  module.SetFunctionKeyTime(key, static_cast<unsigned>(seconds));
}

// The flag tells a field that was merely visited from one that was typed in, so passing through it
// writes nothing.
void TFunctionKeyPage::EditNomeFunzioneEnter() { functionKeyNameEdited_ = false; }

void TFunctionKeyPage::EditNomeFunzioneKeyDown() { functionKeyNameEdited_ = true; }

void TFunctionKeyPage::EditNomeFunzioneKeyPress() {
  // Clears the edited flag, so leaving the field after Return does not write the name a second
  // time.
  WriteKeyName();
  ui_->EditNomeFunzione->selectAll();
}

void TFunctionKeyPage::EditNomeFunzioneExit() {
  if (functionKeyNameEdited_) WriteKeyName();
}

// Once stored, the name counts as unedited until the next key.
void TFunctionKeyPage::WriteKeyName() {
  functionKeyNameEdited_ = false;
  if (!HasItem("NomeShortCut")) return;
  TMsBaseData* names = Item(DataModule().Master, "NomeShortCut");
  const int key = CurrentKey();
  // The new row is built from the stored row as well as the text, as the name fills just the part
  // after the prefix.
  names->SetStringElement(key, KeyNameRow(names->GetStringElement(key), ui_->EditNomeFunzione->text()));
}

bool TFunctionKeyPage::eventFilter(QObject* watched, QEvent* event) {
  // The events are watched and then passed on to the base class, so the field still handles its
  // own keys. Any key counts as an edit, even one that moves the cursor.
  if (watched == ui_->EditNomeFunzione && !Updating()) {
    switch (event->type()) {
      case QEvent::FocusIn: EditNomeFunzioneEnter(); break;
      case QEvent::KeyPress: EditNomeFunzioneKeyDown(); break;
      case QEvent::FocusOut: EditNomeFunzioneExit(); break;
      default: break;
    }
  }
  return TDevicePage::eventFilter(watched, event);
}

int TFunctionKeyPage::CurrentLink() const {
  const TStringGrid& grid = *ui_->StringGridTasti;
  // A row below the fixed ones is the header, or -1 when nothing is selected.
  if (grid.Objects(0, 0) == 0 || grid.Row() < grid.FixedRows()) return -1;
  return grid.Objects(0, grid.Row());
}

bool TFunctionKeyPage::RunDialog(int row) {
  TFormTastiFunzione dialog(DataModule(), row, CurrentKey(), this);
  return qyl::Prompt().RunDialog(dialog) == QDialog::Accepted;
}

int TFunctionKeyPage::TakeFreeLink() {
  // A table that is not available gives -1 as well, and so the same message as a full one.
  const int row = HasItem("UsciteShortCut") ? FirstFreeKeyLink(*Item(DataModule().Master, "UsciteShortCut")) : -1;
  if (row < 0) qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextTableFull), Text(kCaptionLink));
  return row;
}

void TFunctionKeyPage::ActionKeyInsertExecute() {
  const int row = TakeFreeLink();
  if (row < 0) return;
  // The dialog writes on OK alone, so after Cancel the row is still free.
  RunDialog(row);
  functionKeyRow_ = row;
  ShowKey(CurrentKey());
}

void TFunctionKeyPage::ActionKeyModifyExecute() {
  const int row = CurrentLink();
  if (row < 0) return;
  functionKeyRow_ = row;
  RunDialog(row);
  ShowKey(CurrentKey());
}

// The copy's key goes last, as the dialog writes it: a copy that fails half way is never in use.
void TFunctionKeyPage::ActionKeyDuplicateExecute() {
  const int source = CurrentLink();
  if (source < 0) return;
  const int copy = TakeFreeLink();
  if (copy < 0) return;
  TMsBaseData* links = Item(DataModule().Master, "UsciteShortCut");
  links->SetVectorField(copy, FunctionKeyOutput::kOutput, links->GetVectorField(source, FunctionKeyOutput::kOutput));
  links->SetVectorField(copy, FunctionKeyOutput::kKey, links->GetVectorField(source, FunctionKeyOutput::kKey));
  // The copy is already in use here, so the dialog opens with the unit, output and state of the
  // source.
  const bool accepted = RunDialog(copy);
  // On Cancel the copy's key is set back to free, and the selection returns to the source.
  if (!accepted) links->SetVectorField(copy, FunctionKeyOutput::kKey, kFreeKeyLink);
  functionKeyRow_ = accepted ? copy : source;
  ShowKey(CurrentKey());
}

void TFunctionKeyPage::ActionKeyDeleteExecute() {
  const int row = CurrentLink();
  if (row < 0) return;
  // No is the default, and any answer but Yes keeps the link.
  if (qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, Text(kTextConfirmDelete), Text(kCaptionConfirmDelete),
                                   qyl::pbYes | qyl::pbNo, qyl::pbNo) != qyl::pbYes)
    return;
  // Freeing the key is enough to delete a link: the output byte stays, but a row without a
  // function key is not listed.
  Item(DataModule().Master, "UsciteShortCut")->SetVectorField(row, FunctionKeyOutput::kKey, kFreeKeyLink);
  functionKeyRow_ = -1;
  ShowKey(CurrentKey());
}
