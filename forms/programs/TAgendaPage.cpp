/*
 * Shows the agenda's used reminders as a sorted list and lets the user insert, duplicate, modify
 * and delete them. ActionAgendaExecute rebuilds the list from the tables; items keep their table
 * row, raw day and minute as data, so sorting and selection do not depend on the displayed texts.
 * The edit actions take a row from the selection or TakeFreeRow, change it directly or through the
 * dialog, and rebuild. agendaRow_ carries the row to select into that rebuild, which resets it to
 * -1, while freeRow_ tells ShowActionStates whether a new reminder still fits.
 */
#include "forms/programs/TAgendaPage.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

#include "data/TMsBaseData.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/MainUnitTables.h"
#include "datetime/DateTimeFormat.h"
#include "forms/common/TransformationOff.h"
#include "forms/programs/AgendaRows.h"
#include "forms/programs/TFormAgenda.h"
#include "prompt/PromptService.h"
#include "ui_TAgendaPage.h"

using namespace qyl::programs;

namespace {

constexpr int kPageId = 1003;
constexpr int kTextTableFull = 254;
constexpr int kCaptionTableFull = 255;
constexpr int kTextConfirmDelete = 256;
constexpr int kCaptionConfirmDelete = 257;
constexpr int kColumnWidths[] = {100, 80, 273, 160};
constexpr int kMinutesPerHour = 60;
// All three values are stored under column 0, where KeyOf reads them.
enum ItemRole { kRowRole = Qt::UserRole, kDayRole, kMinuteRole };

AgendaKey KeyOf(const QTreeWidgetItem& item) {
  return {item.data(0, kDayRole).toInt(), item.data(0, kMinuteRole).toInt(), item.data(0, kRowRole).toInt()};
}

// A list item that sorts by the page's comparison, whatever column the list sorts on.
class AgendaItem : public QTreeWidgetItem {
 public:
  // The base constructor adds the item to the list, which owns it from then on and deletes it on
  // clear().
  AgendaItem(QTreeWidget& list, const TAgendaPage& page) : QTreeWidgetItem(&list), page_(page) {}
  bool operator<(const QTreeWidgetItem& other) const override { return page_.ListViewAgendaCompare(*this, other) < 0; }

 private:
  const TAgendaPage& page_;
};

}  // namespace

TAgendaPage::TAgendaPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TAgendaPage>()) {
  // Creates the widgets and actions, so everything below depends on it having run.
  ui_->setupUi(this);
  QTreeWidget& list = *ui_->ListViewAgenda;
  // The list may have at most four columns, the number of widths in the table.
  for (int column = 0; column < list.columnCount(); ++column) list.setColumnWidth(column, kColumnWidths[column]);
  list.header()->setStretchLastSection(false);
  PopupMenuAgenda = new QMenu(this);
  PopupMenuAgenda->setObjectName(QStringLiteral("PopupMenuAgenda"));
  PopupMenuAgenda->addActions(
      {ui_->ActionAgendaInsert, ui_->ActionAgendaDuplicate, ui_->ActionAgendaModify, ui_->ActionAgendaDelete});
  const std::pair<QToolButton*, QAction*> buttons[] = {{ui_->ButtonAgendaInsert, ui_->ActionAgendaInsert},
                                                       {ui_->ButtonAgendaDuplicate, ui_->ActionAgendaDuplicate},
                                                       {ui_->ButtonAgendaModify, ui_->ActionAgendaModify},
                                                       {ui_->ButtonAgendaDelete, ui_->ActionAgendaDelete}};
  // A button takes its text and enabled state from its default action, so ShowActionStates sets
  // the actions alone.
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  connect(ui_->ActionAgendaInsert, &QAction::triggered, this, &TAgendaPage::ActionAgendaInsertExecute);
  connect(ui_->ActionAgendaDuplicate, &QAction::triggered, this, &TAgendaPage::ActionAgendaDuplicateExecute);
  connect(ui_->ActionAgendaModify, &QAction::triggered, this, &TAgendaPage::ActionAgendaModifyExecute);
  connect(ui_->ActionAgendaDelete, &QAction::triggered, this, &TAgendaPage::ActionAgendaDeleteExecute);
  connect(&list, &QTreeWidget::itemDoubleClicked, this, &TAgendaPage::ListViewAgendaDblClick);
  connect(&list, &QTreeWidget::itemSelectionChanged, this, &TAgendaPage::ShowActionStates);
  // A scroll area reports this position relative to its viewport, hence the mapping through the
  // viewport.
  connect(&list, &QWidget::customContextMenuRequested, this,
          [this, &list](const QPoint& at) { PopupMenuAgenda->popup(list.viewport()->mapToGlobal(at)); });
}

TAgendaPage::~TAgendaPage() = default;

TMsBaseData* TAgendaPage::Agenda() const { return Item(DataModule().Master, "Agenda"); }

TMsBaseData* TAgendaPage::Messages() const { return Item(DataModule().Master, "MessaggiAgendaStruct"); }

// Serves as the end condition of the row loops too: with an agenda that is not defined or not
// loaded they do not run at all.
bool TAgendaPage::IsAgendaRow(int row) const {
  TMsBaseData* agenda = Agenda();
  return row >= 0 && agenda->GetDefined() && agenda->GetLoaded() && row < agenda->GetDetectedDimensionX();
}

// The guard object lives until the return, so it covers the read. AddItem reads the same field
// without it to get a date.
int TAgendaPage::RawDay(int row) const {
  const qyl::forms::TransformationOff raw(DataModule().Transformations.TransformationData);
  return ItemInt(Agenda()->GetVectorField(row, AgendaReminder::kDay));
}

void TAgendaPage::SetRawDay(int row, int day) {
  const qyl::forms::TransformationOff raw(DataModule().Transformations.TransformationData);
  Agenda()->SetVectorField(row, AgendaReminder::kDay, day);
}

int TAgendaPage::TakeFreeRow() {
  // Whether a row is free depends on its day alone, so 0 stands in for the repeat.
  for (int row = 0; IsAgendaRow(row); ++row)
    if (AgendaState(RawDay(row), 0) == AgendaRowState::Free) return row;
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextTableFull), Text(kCaptionTableFull));
  return -1;
}

int TAgendaPage::SelectedRow() const {
  // The current item can be unselected, for instance after clearSelection, so both are checked
  // before its row counts.
  const QTreeWidgetItem* item = ui_->ListViewAgenda->currentItem();
  return item && item->isSelected() ? item->data(0, kRowRole).toInt() : -1;
}

void TAgendaPage::ShowActionStates() {
  const bool selected = SelectedRow() >= 0;
  ui_->ActionAgendaInsert->setEnabled(freeRow_);
  ui_->ActionAgendaDelete->setEnabled(selected);
  ui_->ActionAgendaModify->setEnabled(selected);
  // Needs both a source and a free row for the copy.
  ui_->ActionAgendaDuplicate->setEnabled(selected && freeRow_);
}

bool TAgendaPage::RunDialog(int row) {
  TFormAgenda dialog(DataModule(), row, this);
  return qyl::Prompt().RunDialog(dialog) == QDialog::Accepted;
}

// Reads one table row into a new item. The row must have passed IsAgendaRow; the list is sorted by
// the caller once all items are in.
void TAgendaPage::AddItem(int row) {
  TMsBaseData* agenda = Agenda();
  auto* item = new AgendaItem(*ui_->ListViewAgenda, *this);
  const int minute = ItemInt(agenda->GetVectorField(row, AgendaReminder::kMinute));
  item->setData(0, kRowRole, row);
  // The raw number is kept for sorting; the text below comes from the date.
  item->setData(0, kDayRole, RawDay(row));
  item->setData(0, kMinuteRole, minute);
  const QDate date = ToQDate(agenda->GetVectorField(row, AgendaReminder::kDay));
  item->setText(0, qyl::forms::FormatDateTime(QStringLiteral("ddddd"), QDateTime(date, QTime(0, 0))));
  // Minute 1439 gives 23:59. The remainder by 24 keeps the hour valid: 1500 gives 25, shown as
  // 01:00.
  const QTime time(minute / kMinutesPerHour % 24, minute % kMinutesPerHour);
  item->setText(1, qyl::forms::FormatDateTime(QStringLiteral("hh:nn"), QDateTime(date, time)));
  item->setText(2, Messages()->GetStringInStruct(AgendaMessage::kText, row, 0));
  item->setText(3, RepeatText(ItemInt(agenda->GetVectorField(row, AgendaReminder::kRepeat))));
}

// Rebuilds the whole list and then the action states. The edit actions end here, so the display
// follows the tables even after a cancelled dialog.
void TAgendaPage::ActionAgendaExecute() {
  QTreeWidget& list = *ui_->ListViewAgenda;
  bool freeRow = false;
  {
    const UpdatingGuard guard(*this);
    list.clear();
    for (int row = 0; IsAgendaRow(row); ++row) {
      const AgendaRowState state =
          AgendaState(RawDay(row), ItemInt(Agenda()->GetVectorField(row, AgendaReminder::kRepeat)));
      // Hidden rows are neither listed nor counted as free, so they cannot be overwritten by an
      // insert.
      freeRow = freeRow || state == AgendaRowState::Free;
      if (state == AgendaRowState::Listed) AddItem(row);
    }
    // The sort calls AgendaItem's operator<, so dates order by their stored number, not
    // alphabetically by text.
    list.sortItems(0, Qt::AscendingOrder);
    // Without a wanted row the first reminder is selected. Otherwise the row is searched by its
    // stored number, since sorting has moved the items; after a cancelled insert it is not listed
    // and nothing gets selected.
    QTreeWidgetItem* selected = agendaRow_ < 0 ? list.topLevelItem(0) : nullptr;
    for (int i = 0; !selected && i < list.topLevelItemCount(); ++i)
      if (list.topLevelItem(i)->data(0, kRowRole).toInt() == agendaRow_) selected = list.topLevelItem(i);
    list.setCurrentItem(selected);
    if (!selected) list.clearSelection();
  }
  // Used up here, so the next rebuild starts with the first reminder unless an action names a row
  // again.
  agendaRow_ = -1;
  if (list.isVisible()) list.setFocus();
  CentreList();
  freeRow_ = freeRow;
  // Selection signals during the rebuild may have run this with the old freeRow_, so it is
  // repeated now that the new value is set.
  ShowActionStates();
  DataModule().Transformations.TransformationData->Enabled = true;
  Host().SelectPageButton(kPageId);
}

// The list is as wide as its columns; the spacers beside it keep it in the middle of the panel.
void TAgendaPage::CentreList() {
  QTreeWidget& list = *ui_->ListViewAgenda;
  int width = 0;
  for (int column = 0; column < list.columnCount(); ++column) width += list.columnWidth(column);
  // The scroll bar's width is reserved even while it is hidden, so the columns still fit when it
  // appears.
  list.setFixedWidth(width + 2 * list.frameWidth() + list.verticalScrollBar()->sizeHint().width());
}

int TAgendaPage::ListViewAgendaCompare(const QTreeWidgetItem& item1, const QTreeWidgetItem& item2) const {
  return CompareAgendaKeys(KeyOf(item1), KeyOf(item2));
}

// TakeFreeRow reserves nothing: the row counts as free until its day is written, so the dialog's
// result need not be checked here.
void TAgendaPage::ActionAgendaInsertExecute() {
  const int row = TakeFreeRow();
  if (row < 0) return;
  RunDialog(row);
  agendaRow_ = row;
  ActionAgendaExecute();
}

void TAgendaPage::ActionAgendaModifyExecute() {
  const int row = SelectedRow();
  if (row < 0) return;
  // Keeps the reminder selected even if a new date moves it within the list.
  agendaRow_ = row;
  RunDialog(row);
  ActionAgendaExecute();
}

void TAgendaPage::ActionAgendaDeleteExecute() {
  const int row = SelectedRow();
  if (row < 0) return;
  // No is the default answer, so only an explicit Yes goes on to the deletion.
  if (qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, Text(kTextConfirmDelete), Text(kCaptionConfirmDelete),
                                   qyl::pbYes | qyl::pbNo, qyl::pbNo) != qyl::pbYes)
    return;
  // The day alone marks a row as used, so clearing it deletes the reminder; the other fields stay
  // until the row is reused. The row is checked again because the question was open in between.
  if (IsAgendaRow(row)) SetRawDay(row, 0);
  ActionAgendaExecute();
}

// The copy's day goes last, as the dialog writes it: a copy that fails half way is never in use.
void TAgendaPage::ActionAgendaDuplicateExecute() {
  const int source = SelectedRow();
  if (source < 0) return;
  // Taken before anything is written, so a full table leaves the source and all other rows as they
  // were.
  const int copy = TakeFreeRow();
  if (copy < 0) return;
  TMsBaseData* agenda = Agenda();
  agenda->SetVectorField(copy, AgendaReminder::kMinute, agenda->GetVectorField(source, AgendaReminder::kMinute));
  Messages()->SetStringInStruct(Messages()->GetStringInStruct(AgendaMessage::kText, source, 0), AgendaMessage::kText,
                                copy, 0);
  agenda->SetVectorField(copy, AgendaReminder::kRepeat, agenda->GetVectorField(source, AgendaReminder::kRepeat));
  // Up to here the copy still has day 0 and counts as free.
  SetRawDay(copy, RawDay(source));
  agendaRow_ = copy;
  // The dialog edits a copy that is already in use, so cancelling must free its row again and
  // return the selection to the source.
  if (!RunDialog(copy)) {
    SetRawDay(copy, 0);
    agendaRow_ = source;
  }
  ActionAgendaExecute();
}

void TAgendaPage::ListViewAgendaDblClick() {
  // Going through the action makes a double click obey the same enabled state as the button and
  // the menu.
  if (ui_->ActionAgendaModify->isEnabled()) ui_->ActionAgendaModify->trigger();
}
