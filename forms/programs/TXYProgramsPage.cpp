/*
 * Edits programs that tie sensor conditions to outputs and dosings, one program per slot of the
 * main unit's tables. The list holds the used slots, and selecting an item loads its slot into the
 * editor. Changed values only turn yellow and set editorChanged_ until the save action checks and
 * writes them, whereas insert, delete and lock act without a save. After each of these actions
 * ListBoxProgrammiXYClick reloads the editor from the tables and clears the marks. A slot's code
 * in TempoProgrammiComplessi tells whether it is in use and also carries its maximum time.
 */
#include "forms/programs/TXYProgramsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolTip>
#include <algorithm>

#include "controls/TNumericEditEx.h"
#include "data/TMsBaseData.h"
#include "datamodule/DelayedWrite.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/XYTables.h"
#include "forms/common/HourGlass.h"
#include "forms/common/TImageList.h"
#include "forms/common/TimePicker.h"
#include "tag/Tag.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/XYProgramRows.h"
#include "prompt/PromptService.h"
#include "translator/TTranslator.h"
#include "ui_TXYProgramsPage.h"

using namespace qyl::programs;
using qyl::forms::clWindow;
using qyl::forms::clYellow;

namespace {

constexpr int kLockImage = 14;
constexpr int kTextProgramItem = 626;
constexpr int kTextNoRoom = 632;
constexpr int kCaptionNoFreeSlot = 633;
constexpr int kTextConfirmDelete = 634;
constexpr int kCaptionConfirmDelete = 635;
constexpr int kTextNoCondition = 636;
constexpr int kTextNoAction = 637;
constexpr int kCaptionStore = 638;
constexpr int kTextLockCaption = 651;
constexpr int kTextUnlockCaption = 652;
constexpr int kCaptionNoFreeCurve = 267;
constexpr int kTextNoFreeCurve = 268;
constexpr int kTextSameWindowTimes = 782;
constexpr int kMaxTimeLimit = 999;
constexpr int kSecondsPerMinute = 60;

}  // namespace

TXYProgramsPage::TXYProgramsPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TXYProgramsPage>()) {
  ui_->setupUi(this);
  ui_->ListBoxProgrammiXY->setViewMode(QListView::ListMode);
  ui_->ListBoxProgrammiXY->setSelectionMode(QAbstractItemView::SingleSelection);
  ui_->ListBoxProgrammiXY->setIconSize(Host().SmallImages().Size());
  for (QTimeEdit* picker : {ui_->TimeInizioXY, ui_->TimeFineXY})
    picker->setDisplayFormat(qyl::forms::HoursMinutesFormat());
  ui_->EditMaxTempo->SetLimit(2, 1);
  ui_->EditMaxTempo->SetLimit(1, kMaxTimeLimit);
  ui_->EditMaxTempo->SetPrecision(1);
  ui_->ImageLock->setPixmap(Host().SmallImages().Picture(kLockImage));
  // The handlers are connected last, so nothing set up above can mark the editor as changed.
  ConnectControls();
  ConnectGroups();
}

TXYProgramsPage::~TXYProgramsPage() = default;

void TXYProgramsPage::ConnectControls() {
  const std::pair<QToolButton*, QAction*> buttons[] = {{ui_->ButtonMultipleSave, ui_->ActionProgramMultipleSave},
                                                       {ui_->ButtonMultipleInsert, ui_->ActionProgramMultipleInsert},
                                                       {ui_->ButtonMultipleDelete, ui_->ActionProgramMultipleDelete},
                                                       {ui_->ButtonMultipleLock, ui_->ActionProgramMultipleLockUnlock}};
  // The default action gives a button its text, icon, checked and enabled state, so the rest of
  // the code switches the actions and not the buttons.
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  connect(ui_->ActionProgramMultipleSave, &QAction::triggered, this, &TXYProgramsPage::ActionProgramMultipleSaveExecute);
  connect(ui_->ActionProgramMultipleInsert, &QAction::triggered, this,
          &TXYProgramsPage::ActionProgramMultipleInsertExecute);
  connect(ui_->ActionProgramMultipleDelete, &QAction::triggered, this,
          &TXYProgramsPage::ActionProgramMultipleDeleteExecute);
  connect(ui_->ActionProgramMultipleLockUnlock, &QAction::triggered, this,
          &TXYProgramsPage::ActionProgramMultipleLockUnlockExecute);
  // The editor follows the selection: a mouse press makes an item current before it selects it.
  connect(ui_->ListBoxProgrammiXY, &QListWidget::itemSelectionChanged, this, &TXYProgramsPage::ListBoxProgrammiXYClick);
  // clicked stands for the user's click and is not emitted by setChecked, so the code can fill
  // these boxes without running the handlers.
  connect(ui_->CheckGiornoInteroXY, &QCheckBox::clicked, this, &TXYProgramsPage::CheckGiornoInteroXYClick);
  connect(ui_->CheckMaxTempo, &QCheckBox::clicked, this, &TXYProgramsPage::CheckMaxTempoClick);
  // timeChanged also fires when the code sets a picker, unlike activated and textEdited below. The
  // test of Updating() in MarkChanged is what keeps a fill from colouring the pickers.
  for (QTimeEdit* picker : {ui_->TimeInizioXY, ui_->TimeFineXY})
    connect(picker, &QTimeEdit::timeChanged, this, [this, picker] { MarkChanged(picker); });
  connect(ui_->ComboUnitaTempoMax, &QComboBox::activated, this, [this] { MarkChanged(ui_->ComboUnitaTempoMax); });
  connect(ui_->EditMaxTempo, &QLineEdit::textEdited, this, [this] { MarkChanged(ui_->EditMaxTempo); });
}

// The count is 0 until the code table is defined and loaded, so loops and range checks built on it
// stay out of a table that has not been read.
int TXYProgramsPage::SlotCount() const {
  TMsBaseData* codes = Item(DataModule().Master, "TempoProgrammiComplessi");
  return codes->GetDefined() && codes->GetLoaded() ? codes->GetDetectedDimensionX() : 0;
}

int TXYProgramsPage::SlotCode(int slot) const {
  return ItemInt(Item(DataModule().Master, "TempoProgrammiComplessi")->GetVectorElement(slot));
}

// The window table is optional. One with fewer entries than there are slots counts as absent,
// since a slot's number indexes both tables. Without it a program is shown as valid all day and
// WriteProgram stores no window.
bool TXYProgramsPage::HasValidityWindow() const {
  TMsBaseData* window = Item(DataModule().Master, "TempoValiditaXY");
  return window->GetDefined() && window->GetDetectedDimensionX() >= SlotCount();
}

int TXYProgramsPage::SelectedRow() const {
  const QListWidget& list = *ui_->ListBoxProgrammiXY;
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.front());
}

int TXYProgramsPage::SelectedSlot() const {
  const int row = SelectedRow();
  if (row < 0) return -1;
  // A row is not a slot, because free slots are not listed; the item's user data holds the slot.
  // It is checked against the present count, as the list may be older than the table.
  const int slot = ui_->ListBoxProgrammiXY->item(row)->data(Qt::UserRole).toInt();
  return slot >= 0 && slot < SlotCount() ? slot : -1;
}

// Quietly: the caller shows the program.
void TXYProgramsPage::SelectSlot(int slot) {
  QListWidget& list = *ui_->ListBoxProgrammiXY;
  const QSignalBlocker quiet(list);
  // Clearing first leaves nothing selected when no item carries the slot; otherwise the previous
  // item would stay selected.
  list.setCurrentItem(nullptr);
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->data(Qt::UserRole).toInt() == slot) list.setCurrentRow(i);
}

bool TXYProgramsPage::IsOffered(int) const { return DataModule().HasXYPrograms(); }

void TXYProgramsPage::ActionProgrammiXYExecute() {
  TabProgrammiXYShow();
  Host().SelectPageButton(kPageId);
}

// Rebuilds the list and selects its first item. A caller that wants another row has to select it
// afterwards and load the editor again, as insert, delete and RefreshLockStates do.
void TXYProgramsPage::TabProgrammiXYShow() {
  QListWidget& list = *ui_->ListBoxProgrammiXY;
  {
    const UpdatingGuard guard(*this);
    list.clear();
    const int slotCount = SlotCount();
    for (int slot = 0; slot < slotCount; ++slot) {
      // Captions number the listed programs, not the slots: with slots 0 and 3 in use, the items
      // get the numbers 1 and 2 and carry 0 and 3. Once slot 0 is deleted, the program in slot 3
      // becomes number 1.
      if (SlotCode(slot) == XYProgramTime::kFree) continue;
      auto* item = new QListWidgetItem(DataModule().Translator->GetComposedString(kTextProgramItem,
                                                                                  QString::number(list.count() + 1)),
                                       &list);
      item->setData(Qt::UserRole, slot);
    }
    ShowListLocks();
    FillDeviceLists();
    const bool any = list.count() > 0;
    if (any) list.setCurrentRow(0);
    // Insert stays enabled even when no slot is free, and its handler reports that case. Delete
    // and save need a listed program.
    ui_->ActionProgramMultipleInsert->setEnabled(true);
    ui_->ActionProgramMultipleDelete->setEnabled(any);
    ui_->ActionProgramMultipleSave->setEnabled(any);
  }
  // Called outright, because an empty list may bring no change of selection and the editor must
  // still be hidden.
  ListBoxProgrammiXYClick();
}

// Loads the selected program, or hides the editor when none is selected. Values entered but not
// saved are replaced by the stored ones.
void TXYProgramsPage::ListBoxProgrammiXYClick() {
  ResetXYEditorColours();
  for (ConditionGroup& group : conditions_) qyl::forms::SetTag(group.curveButton, -1);
  // Filling the controls runs handlers that end in MarkChanged, CheckMaxTempoClick among them.
  // Under the guard they neither colour a control nor set editorChanged_ again.
  const UpdatingGuard guard(*this);
  editorChanged_ = false;
  const int slot = SelectedSlot();
  QWidget* parts[] = {ui_->GroupBoxV1, ui_->GroupBoxV2, ui_->GroupBoxA1, ui_->GroupBoxA2,
                      ui_->GroupBoxA3, ui_->PanelMaxTempo, ui_->PanelTempoDiXY};
  if (slot < 0) {
    for (QWidget* part : parts) part->setVisible(false);
    ui_->ImageLock->setVisible(false);
    ui_->ActionProgramMultipleLockUnlock->setEnabled(false);
    return;
  }
  ShowWindowAndMaxTime(slot);
  ShowConditionsAndActions(slot);
  for (QWidget* part : parts) part->setVisible(true);
  ShowLockState(slot);
  ui_->ActionProgramMultipleLockUnlock->setEnabled(true);
}

void TXYProgramsPage::ShowWindowAndMaxTime(int slot) {
  QCheckBox& wholeDay = *ui_->CheckGiornoInteroXY;
  // The whole day is assumed first, so without a window table the box stays ticked and is
  // disabled.
  wholeDay.setChecked(true);
  wholeDay.setEnabled(HasValidityWindow());
  if (HasValidityWindow()) {
    TMsBaseData* window = Item(DataModule().Master, "TempoValiditaXY");
    // Times are stored in steps of two seconds, so the value read is doubled: 14400 becomes 28800
    // seconds, which is 08:00.
    const int start = ItemInt(window->GetVectorField(slot, XYWindow::kStart)) * 2;
    const int end = ItemInt(window->GetVectorField(slot, XYWindow::kEnd)) * 2;
    // Start 0 together with kWholeDayEnd stands for the whole day; any other pair shows the
    // pickers. Odd seconds are cut off, so 28830 is set as 28800 and no unseen rest enters the
    // comparison of the two times on saving.
    if (start != 0 || end != 2 * XYWindow::kWholeDayEnd) {
      wholeDay.setChecked(false);
      // The pickers show hours and minutes.
      qyl::forms::SetPickerSeconds(*ui_->TimeInizioXY, start - start % kSecondsPerMinute);
      qyl::forms::SetPickerSeconds(*ui_->TimeFineXY, end - end % kSecondsPerMinute);
    }
  }
  for (QWidget* control : std::initializer_list<QWidget*>{ui_->LabelDaXY, ui_->TimeInizioXY, ui_->LabelAXY, ui_->TimeFineXY})
    control->setVisible(!wholeDay.isChecked());

  const int code = SlotCode(slot);
  // A count of 0 means no time limit; WriteProgram stores code 0 when the box is not ticked.
  const bool limited = MaxTimeCount(code) != 0;
  ui_->CheckMaxTempo->setChecked(limited);
  // Has to run before the stored values are set, because it puts the unit back to index 0 and
  // would overwrite the program's own unit.
  CheckMaxTempoClick();
  if (limited) {
    ui_->EditMaxTempo->SetDouble(MaxTimeCount(code));
    ui_->ComboUnitaTempoMax->setCurrentIndex(MaxTimeUnit(code));
  }
}

void TXYProgramsPage::ShowLockState(int slot) {
  const bool locked = DataModule().IsXYProgramLocked(slot);
  QAction& lock = *ui_->ActionProgramMultipleLockUnlock;
  // The caption names what the next click will do, so a locked program gets the unlock text, while
  // the checked state and the picture show the present state.
  lock.setText(Text(locked ? kTextUnlockCaption : kTextLockCaption));
  lock.setChecked(locked);
  ui_->ImageLock->setVisible(locked);
  ShowListLocks();
}

void TXYProgramsPage::ShowListLocks() {
  QListWidget& list = *ui_->ListBoxProgrammiXY;
  for (int i = 0; i < list.count(); ++i) {
    QListWidgetItem& item = *list.item(i);
    const bool locked = DataModule().IsXYProgramLocked(item.data(Qt::UserRole).toInt());
    item.setIcon(locked ? QIcon(Host().SmallImages().Picture(kLockImage)) : QIcon());
  }
}

// With unsaved edits only the lock marks are renewed, since rebuilding the list would reload the
// editor and lose them. Otherwise the list is built anew, which also brings in programs added or
// removed in the meantime.
void TXYProgramsPage::RefreshLockStates() {
  if (editorChanged_) {
    const int slot = SelectedSlot();
    if (slot >= 0)
      ShowLockState(slot);
    else
      ShowListLocks();
    return;
  }
  // Read before the rebuild, which selects the first row. If the list has become too short for
  // this row, the first one stays selected.
  const int row = SelectedRow();
  TabProgrammiXYShow();
  QListWidget& list = *ui_->ListBoxProgrammiXY;
  if (row >= 0 && row < list.count()) {
    const QSignalBlocker quiet(list);
    list.setCurrentRow(row);
  }
  ListBoxProgrammiXYClick();
}

// Buttons carry the mark in their caption and the other controls in their face, the same split as
// in MarkChanged. A control listed in neither loop would keep its yellow here.
void TXYProgramsPage::ResetXYEditorColours() {
  for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{ui_->CheckGiornoInteroXY, ui_->CheckMaxTempo,
                                                                      ui_->CheckRifV1, ui_->CheckCurvaV1,
                                                                      ui_->CheckRifV2, ui_->CheckCurvaV2})
    ResetCaption(*box);
  for (QWidget* control : std::initializer_list<QWidget*>{
           ui_->EditMaxTempo, ui_->ComboUnitaTempoMax, ui_->TimeInizioXY, ui_->TimeFineXY, ui_->ComboBoxV1,
           ui_->ComboBoxC1, ui_->EditRifV1, ui_->EditIsteresiV1, ui_->ComboBoxV2, ui_->ComboBoxC2, ui_->EditRifV2,
           ui_->EditIsteresiV2})
    PaintFace(*control, clWindow);
}

void TXYProgramsPage::MarkChanged(QWidget* control) {
  // Changes made by the code while an UpdatingGuard lives are not edits. Without this test each
  // load would leave the editor marked as changed, and RefreshLockStates would stop rebuilding the
  // list.
  if (Updating()) return;
  if (auto* button = qobject_cast<QAbstractButton*>(control))
    PaintCaption(*button, clYellow);
  else
    PaintFace(*control, clYellow);
  editorChanged_ = true;
}

void TXYProgramsPage::CheckGiornoInteroXYClick() {
  const bool window = !ui_->CheckGiornoInteroXY->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{ui_->LabelDaXY, ui_->TimeInizioXY, ui_->LabelAXY, ui_->TimeFineXY})
    control->setVisible(window);
  // Both pickers start at 00:00, and CheckStore refuses equal times, so the user has to set at
  // least one of them before the program can be saved.
  if (window)
    for (QTimeEdit* picker : {ui_->TimeInizioXY, ui_->TimeFineXY}) picker->setTime(QTime(0, 0));
  MarkChanged(ui_->CheckGiornoInteroXY);
}

// Runs for the user's click and also from ShowWindowAndMaxTime, where the guard keeps MarkChanged
// quiet. The unit returns to its first entry whether the box is ticked or not.
void TXYProgramsPage::CheckMaxTempoClick() {
  const bool limited = ui_->CheckMaxTempo->isChecked();
  ui_->EditMaxTempo->setVisible(limited);
  ui_->ComboUnitaTempoMax->setVisible(limited);
  ui_->ComboUnitaTempoMax->setCurrentIndex(0);
  MarkChanged(ui_->CheckMaxTempo);
}

void TXYProgramsPage::ActionProgramMultipleInsertExecute() {
  const int slotCount = SlotCount();
  // Takes the lowest free slot: with slot 0 used and slot 1 free, the search stops at 1. Ending at
  // slotCount means no free slot, which is also the outcome when the table is not loaded and the
  // count is 0.
  int slot = 0;
  while (slot < slotCount && SlotCode(slot) != XYProgramTime::kFree) ++slot;
  if (slot == slotCount) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextNoRoom), Text(kCaptionNoFreeSlot));
    return;
  }
  // The code marks the slot used: the whole-day window goes in first.
  if (HasValidityWindow()) {
    TMsBaseData* window = Item(DataModule().Master, "TempoValiditaXY");
    window->SetVectorField(slot, XYWindow::kStart, 0);
    window->SetVectorField(slot, XYWindow::kEnd, XYWindow::kWholeDayEnd);
  }
  // Code 0 is a used slot without a time limit. The conditions and actions follow when the user
  // saves the program.
  Item(DataModule().Master, "TempoProgrammiComplessi")->SetVectorElement(slot, 0);
  TabProgrammiXYShow();
  // The rebuild has selected the first item. The new program is looked up by its slot, since
  // filling a gap puts it in the middle of the list and not at its end.
  SelectSlot(slot);
  ListBoxProgrammiXYClick();
}

void TXYProgramsPage::ActionProgramMultipleDeleteExecute() {
  const int slot = SelectedSlot();
  if (slot < 0) return;
  // No is the default answer, so confirming the question without choosing deletes nothing.
  if (qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, Text(kTextConfirmDelete), Text(kCaptionConfirmDelete),
                                   qyl::pbYes | qyl::pbNo, qyl::pbNo) != qyl::pbYes)
    return;
  const int row = SelectedRow();
  bool deleted;
  {
    const qyl::forms::HourGlass hourGlass;
    deleted = DeleteXYProgram(slot);
  }
  if (!deleted) {
    ListBoxProgrammiXYClick();
    return;
  }
  TabProgrammiXYShow();
  QListWidget& list = *ui_->ListBoxProgrammiXY;
  {
    const QSignalBlocker quiet(list);
    // The following program moves up into the deleted row. Deleting the last of four, row 3,
    // selects min(3, 2) = 2; after the only program is deleted the result is -1 and nothing is
    // selected.
    list.setCurrentRow(std::min(row, list.count() - 1));
  }
  ListBoxProgrammiXYClick();
}

bool TXYProgramsPage::DeleteXYProgram(int slot) {
  // Returning false makes the caller reload the editor and leave the list as it is; no table has
  // been touched by then.
  if (slot < 0 || slot >= SlotCount()) return false;
  // The slot is set free ahead of the brackets, so the program no longer counts as used by the
  // time its rows are removed.
  Item(DataModule().Master, "TempoProgrammiComplessi")->SetVectorElement(slot, XYProgramTime::kFree);
  TMsBaseData* tables[] = {Item(DataModule().Master, "RelazioniProgrammiComplessi"), Item(DataModule().Master, "UsciteProgrammiComplessi"),
                           Item(DataModule().Master, "PompeProgrammiComplessi")};
  // Each table goes out whole when its bracket ends.
  const DelayedWrite conditionsOnce(*tables[0]);
  const DelayedWrite outputsOnce(*tables[1]);
  const DelayedWrite dosingsOnce(*tables[2]);
  // Locals are destroyed in reverse order, so this bracket, declared last, ends first: the curves
  // go out before the dosings, the outputs and the conditions.
  const DelayedWrite curvesOnce(*Item(DataModule().Master, "CurveRiferimenti"));
  for (TMsBaseData* table : tables) DataModule().RemoveXYProgramRows(table, slot);
  FreeHeldCurves();
  return true;
}

void TXYProgramsPage::ActionProgramMultipleSaveExecute() {
  const int slot = SelectedSlot();
  if (slot < 0) return;
  // A number still being typed counts as entered.
  for (TNumericEditEx* edit : findChildren<TNumericEditEx*>())
    if (edit->TextPending()) edit->AcquireValue();
  // The checks come before the first write, so a refused program leaves the tables as they were
  // and the editor keeps its entries.
  if (!CheckStore(slot)) return;
  {
    const qyl::forms::HourGlass hourGlass;
    WriteProgram(slot);
  }
  // Shows the program as it was stored, which also clears the yellow marks and editorChanged_.
  ListBoxProgrammiXYClick();
}

// Stops at the first problem and shows one message for it. A program needs at least one sensor
// condition and one action, and a window that is not the whole day needs two different times.
bool TXYProgramsPage::CheckStore(int slot) {
  auto refuse = [this](int text, int caption) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(text), Text(caption));
    return false;
  };
  if (!ui_->CheckGiornoInteroXY->isChecked() && ui_->TimeInizioXY->time() == ui_->TimeFineXY->time())
    return refuse(kTextSameWindowTimes, kCaptionStore);
  if (!HasSensor(0) && !HasSensor(1)) return refuse(kTextNoCondition, kCaptionStore);
  int outputs;
  int dosings;
  CountActions(outputs, dosings);
  if (outputs + dosings == 0) return refuse(kTextNoAction, kCaptionStore);
  const int conditions = int(HasSensor(0)) + int(HasSensor(1));
  TNauriDataModule& module = DataModule();
  // WriteProgram asks for the same three row counts, so a shortage in one table has to be found
  // before anything is written. One sensor, two outputs and one dosing need 1, 2 and 1 rows.
  if (module.CountXYProgramRowsAvailable(Item(DataModule().Master, "RelazioniProgrammiComplessi"), slot) < conditions ||
      module.CountXYProgramRowsAvailable(Item(DataModule().Master, "UsciteProgrammiComplessi"), slot) < outputs ||
      module.CountXYProgramRowsAvailable(Item(DataModule().Master, "PompeProgrammiComplessi"), slot) < dosings)
    return refuse(kTextNoRoom, kCaptionStore);
  const int curves = int(UsesCurve(0)) + int(UsesCurve(1));
  // Curves the program already holds count as available, since WriteProgram gives them back before
  // it stores the conditions. With none free, one held and two wanted, 0 + 1 < 2 and the program
  // is refused.
  if (FreeCurveCount() + static_cast<int>(HeldCurves().size()) < curves) return refuse(kTextNoFreeCurve, kCaptionNoFreeCurve);
  return true;
}

// Relies on CheckStore having accepted the editor's contents: the row numbers returned by the
// inserts are not tested here.
void TXYProgramsPage::WriteProgram(int slot) {
  TNauriDataModule& module = DataModule();
  TMsBaseData* conditionTable = Item(DataModule().Master, "RelazioniProgrammiComplessi");
  TMsBaseData* outputTable = Item(DataModule().Master, "UsciteProgrammiComplessi");
  TMsBaseData* dosingTable = Item(DataModule().Master, "PompeProgrammiComplessi");
  int outputs;
  int dosings;
  CountActions(outputs, dosings);
  // The tables go out whole when the brackets end, the curves before the conditions naming them.
  const DelayedWrite conditionsOnce(*conditionTable);
  const DelayedWrite outputsOnce(*outputTable);
  const DelayedWrite dosingsOnce(*dosingTable);
  // Has to stay the last of the four declarations, or the curves would no longer be the first to
  // go out.
  const DelayedWrite curvesOnce(*Item(DataModule().Master, "CurveRiferimenti"));
  int conditionRow = module.InsertXYProgramRows(conditionTable, slot, int(HasSensor(0)) + int(HasSensor(1)));
  int outputRow = module.InsertXYProgramRows(outputTable, slot, outputs);
  int dosingRow = module.InsertXYProgramRows(dosingTable, slot, dosings);
  // Comes before the conditions are stored, so the curves given back here can be used again by
  // them. CheckStore counts on this order.
  FreeHeldCurves();
  // The unit and the count are packed into one code, which ShowWindowAndMaxTime takes apart again
  // with MaxTimeUnit and MaxTimeCount.
  const int code = ui_->CheckMaxTempo->isChecked()
                       ? MaxTimeCode(ui_->ComboUnitaTempoMax->currentIndex(), ui_->EditMaxTempo->GetInt())
                       : 0;
  Item(DataModule().Master, "TempoProgrammiComplessi")->SetVectorElement(slot, code);
  for (int group = 0; group < 2; ++group) StoreXYCondition(group, conditionRow);
  for (int group = 0; group < 3; ++group) StoreXYAction(group, outputRow, dosingRow);
  // Without a window table the program is complete at this point.
  if (!HasValidityWindow()) return;
  TMsBaseData* window = Item(DataModule().Master, "TempoValiditaXY");
  if (ui_->CheckGiornoInteroXY->isChecked()) {
    // The whole day is stored as an explicit pair, the same one that insert writes, so a window
    // set earlier does not stay in force.
    window->SetVectorField(slot, XYWindow::kStart, 0);
    window->SetVectorField(slot, XYWindow::kEnd, XYWindow::kWholeDayEnd);
    return;
  }
  const int start = qyl::forms::PickerSeconds(*ui_->TimeInizioXY);
  const int end = qyl::forms::PickerSeconds(*ui_->TimeFineXY);
  if (start == end) return;
  // Halved to the stored steps of two seconds: 08:30 is 30600 seconds and is stored as 15300.
  window->SetVectorField(slot, XYWindow::kStart, start / 2);
  window->SetVectorField(slot, XYWindow::kEnd, end / 2);
}

void TXYProgramsPage::ActionProgramMultipleLockUnlockExecute() {
  const int slot = SelectedSlot();
  if (slot < 0) return;
  TNauriDataModule& module = DataModule();
  if (module.IsXYProgramLocked(slot))
    module.UnlockXYProgram(slot);
  else
    module.LockXYProgram(slot);
  // A tip still open would go on showing the caption from before the change. The reload below then
  // shows the new lock state through ShowLockState.
  QToolTip::hideText();
  ListBoxProgrammiXYClick();
}
