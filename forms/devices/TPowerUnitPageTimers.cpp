// The output page of the power-unit page: the hour programs of the current output.
#include <QKeyEvent>
#include <QMenu>

#include "data/TMsBaseData.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/PowerUnitTables.h"
#include "forms/common/GridPopup.h"
#include "forms/common/TColor.h"
#include "forms/devices/OutputLists.h"
#include "forms/devices/PowerUnitFields.h"
#include "forms/devices/ProgramRows.h"
#include "forms/devices/TFormProgTimer.h"
#include "forms/devices/TPowerUnitPage.h"
#include "prompt/PromptService.h"
#include "ui_TPowerUnitPage.h"

using namespace qyl::devices;

namespace {

// One width for each of the six grid columns; ConnectTimerControls indexes this table by column,
// so a new column needs an entry here too.
constexpr int kTimerColumnWidths[] = {30, 70, 70, 70, 70, 136};
constexpr int kTextTableFull = 246;
constexpr int kCaptionTableFull = 247;
constexpr int kTextConfirmDelete = 248;
constexpr int kCaptionConfirmDelete = 249;
// First of seven consecutive weekday texts: RefreshHourPrograms adds the bit number 0 to 6 to it.
constexpr int kTextMonday = 121;

// Leftover seconds are dropped: 5400 gives 5400 / 3600 = 1 and 1800 / 60 = 30, shown as "01h.30m".
QString HoursMinutes(int seconds) { return QString::asprintf("%02ih.%02im", seconds / 3600, seconds % 3600 / 60); }

}  // namespace

void TPowerUnitPage::ConnectTimerControls() {
  TStringGrid& grid = *ui_->StringGridTimer;
  grid.setColumnCount(6);
  grid.setRowCount(2);
  grid.SetFixedColor(qyl::forms::ToQColor(qyl::forms::clTeal));
  grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  grid.setSelectionMode(QAbstractItemView::SingleSelection);
  grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  for (int col = 0; col < 6; ++col) grid.setColumnWidth(col, kTimerColumnWidths[col]);
  grid.installEventFilter(this);
  PopupMenuTimer = new QMenu(this);
  PopupMenuTimer->setObjectName(QStringLiteral("PopupMenuTimer"));
  PopupMenuTimer->addActions(
      {ui_->ActionTimerInsert, ui_->ActionTimerDuplicate, ui_->ActionTimerModify, ui_->ActionTimerDelete});
  grid.setContextMenuPolicy(Qt::CustomContextMenu);
  // Qt reports the position of a scroll area's context menu in viewport coordinates, so it is
  // mapped from the viewport and not from the grid, whose frame and headers would shift the menu.
  connect(&grid, &QWidget::customContextMenuRequested, this,
          [this, &grid](const QPoint& at) { PopupMenuTimer->popup(grid.viewport()->mapToGlobal(at)); });
  connect(&grid, &QTableWidget::doubleClicked, this, &TPowerUnitPage::StringGridTimerDblClick);
  connect(&grid, &TStringGrid::cellSelected, this, &TPowerUnitPage::ShowTimerActionStates);
  const std::pair<QToolButton*, QAction*> buttons[] = {{ui_->Button1, ui_->ActionTimerInsert},
                                                       {ui_->Button4, ui_->ActionTimerDelete},
                                                       {ui_->Button5, ui_->ActionTimerModify},
                                                       {ui_->Button6, ui_->ActionTimerDuplicate}};
  // A default action gives the button its text, icon and enabled state, so ShowTimerActionStates
  // needs to switch only the actions.
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  connect(ui_->ActionTimerInsert, &QAction::triggered, this, &TPowerUnitPage::ActionTimerInsertExecute);
  connect(ui_->ActionTimerModify, &QAction::triggered, this, &TPowerUnitPage::ActionTimerModifyExecute);
  connect(ui_->ActionTimerDelete, &QAction::triggered, this, &TPowerUnitPage::ActionTimerDeleteExecute);
  connect(ui_->ActionTimerDuplicate, &QAction::triggered, this, &TPowerUnitPage::ActionTimerDuplicateExecute);
}

// Rebuilds the grid from the ProgrammiOrari table and puts the cursor on the line of table row
// selectRow; -1 matches no row and selects nothing.
void TPowerUnitPage::RefreshHourPrograms(int selectRow) {
  const UpdatingGuard guard(*this);
  TNauriDataModule& module = DataModule();
  TStringGrid& grid = *ui_->StringGridTimer;
  // Shrinking to the title and one line drops the lines of the previous output; the line that
  // stays is blanked below.
  grid.setRowCount(2);
  for (int col = 0; col < grid.columnCount(); ++col) {
    grid.SetCells(col, 1, QString());
    grid.SetObjects(col, 1, 0);
  }
  ui_->EditNomeOut->setText(module.GetElementName(module.SelectedPowerUnitAddress, module.SelectedOutput));
  ui_->PanelProgOrari->setEnabled(false);
  ui_->LabelBlackOut->setVisible(false);
  ui_->PanelBlackOut->setVisible(false);
  // The object of cell 0,0 holds the number of programs listed. At 0, CurrentTimerRow answers -1,
  // which also covers the early return for an offline unit.
  grid.SetObjects(0, 0, 0);
  if (!DataModule().IsSelectedPowerUnitOnline()) return;

  ui_->PanelProgOrari->setEnabled(true);
  TMsBaseData* programs = Item(DataModule().Ciabatta, "ProgrammiOrari");
  const int rows = programs->GetDetectedDimensionX();
  int shown = 0;
  for (int k = 0; k < rows; ++k) {
    const auto field = [programs, k](int f) { return ItemInt(programs->GetVectorField(k, f)); };
    // The table counts outputs from 0 and SelectedOutput from 1, so a stored 2 belongs to selected
    // output 3.
    if (field(PowerUnitTimer::kOutput) + 1 != module.SelectedOutput) continue;
    ++shown;
    // Row 0 is the title, so line n needs n + 1 grid rows: the first program fits the two rows
    // present, the second makes it three.
    if (shown >= grid.rowCount()) grid.setRowCount(shown + 1);
    grid.SetCells(0, shown, QString::number(shown));
    // Programs of other outputs are skipped, so line and table row differ; the object keeps the
    // table row for CurrentTimerRow.
    grid.SetObjects(0, shown, k);
    // Start and end are stored in steps of two seconds, the on and off times below in seconds: a
    // stored start of 2700 is 5400 seconds, shown as "01h.30m".
    grid.SetCells(1, shown, HoursMinutes(field(PowerUnitTimer::kStart) * 2));
    grid.SetCells(2, shown, HoursMinutes(field(PowerUnitTimer::kEnd) * 2));
    grid.SetCells(3, shown, HoursMinutes(field(PowerUnitTimer::kOnTime)));
    grid.SetCells(4, shown, HoursMinutes(field(PowerUnitTimer::kOffTime)));
    QString days;
    // Bit 0 stands for the first weekday text: a mask of 5 has bits 0 and 2 set and lists texts
    // 121 and 123.
    for (int day = 0; day < 7; ++day)
      if (field(PowerUnitTimer::kWeekDays) & (1 << day)) days += Text(kTextMonday + day) + QLatin1Char(' ');
    grid.SetCells(5, shown, days.trimmed());
    if (k == selectRow) grid.SelectCell(1, shown);
  }
  // The count has to be in place before the action states are worked out, since CurrentTimerRow
  // finds no line while it is 0.
  grid.SetObjects(0, 0, shown);
  ShowTimerActionStates();
}

void TPowerUnitPage::ShowTimerActionStates() {
  TMsBaseData* programs = Item(DataModule().Ciabatta, "ProgrammiOrari");
  const int count = PowerUnitOutputCount(DataModule());
  const int rows = programs->GetDetectedDimensionX();
  bool free = false;
  for (int k = 0; k < rows && !free; ++k) free = programs->GetVectorField(k, PowerUnitTimer::kOutput) > count;
  const bool line = CurrentTimerRow() >= 0;
  ui_->ActionTimerInsert->setEnabled(free);
  ui_->ActionTimerDuplicate->setEnabled(free && line);
  ui_->ActionTimerDelete->setEnabled(line);
  ui_->ActionTimerModify->setEnabled(line);
}

// The first ProgrammiOrari row whose output is not below the unit's output count, -1 when none.
int TPowerUnitPage::FindFreeTimerRow() {
  TMsBaseData* programs = Item(DataModule().Ciabatta, "ProgrammiOrari");
  const int count = PowerUnitOutputCount(DataModule());
  const int rows = programs->GetDetectedDimensionX();
  for (int k = 0; k < rows; ++k)
    if (programs->GetVectorField(k, PowerUnitTimer::kOutput) >= count) return k;
  return -1;
}

// The ProgrammiOrari row of the grid's current line, -1 without one.
int TPowerUnitPage::CurrentTimerRow() {
  const TStringGrid& grid = *ui_->StringGridTimer;
  const int line = grid.Row();
  if (grid.Objects(0, 0) == 0 || line < 1 || line > grid.Objects(0, 0)) return -1;
  const int row = grid.Objects(0, line);
  // The row was noted when the grid was filled, so it is checked against the table's present size
  // before anyone indexes with it.
  return row < Item(DataModule().Ciabatta, "ProgrammiOrari")->GetDetectedDimensionX() ? row : -1;
}

bool TPowerUnitPage::RunTimerDialog(int row) {
  // The dialog gets the output counted from 0, as the table stores it.
  TFormProgTimer dialog(DataModule(), DataModule().SelectedOutput - 1, row, this);
  return qyl::Prompt().RunDialog(dialog) == QDialog::Accepted;
}

void TPowerUnitPage::ShowTimerTableFull() {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextTableFull), Text(kCaptionTableFull));
}

void TPowerUnitPage::ActionTimerInsertExecute() {
  const int row = FindFreeTimerRow();
  if (row < 0) return ShowTimerTableFull();
  RunTimerDialog(row);
  // The grid is rebuilt whether the dialog was accepted or cancelled; a row that still belongs to
  // no output then matches no line.
  RefreshHourPrograms(row);
}

void TPowerUnitPage::ActionTimerModifyExecute() {
  const int row = CurrentTimerRow();
  if (row < 0) return;
  RunTimerDialog(row);
  RefreshHourPrograms(row);
}

// Without a program of the output on the current line there is nothing to ask about.
void TPowerUnitPage::ActionTimerDeleteExecute() {
  const int row = CurrentTimerRow();
  TMsBaseData* programs = Item(DataModule().Ciabatta, "ProgrammiOrari");
  // The grid is a snapshot, so the table is asked again whether the row still belongs to this
  // output. The test for a negative row must come first, as it protects the read.
  if (row < 0 || programs->GetVectorField(row, PowerUnitTimer::kOutput) + 1 != DataModule().SelectedOutput) return;
  if (qyl::Prompt().Ask(qyl::PromptIcon::Question, Text(kTextConfirmDelete), Text(kCaptionConfirmDelete),
                        qyl::pbYes | qyl::pbNo) != qyl::pbYes)
    return;
  // Deleting only changes the output field; the row stays in the table with its other values and
  // the rows after it do not move.
  programs->SetVectorField(row, PowerUnitTimer::kOutput, kNoOutput);
  RefreshHourPrograms(-1);
}

// The copy is marked used last; a cancelled dialog frees it again.
void TPowerUnitPage::ActionTimerDuplicateExecute() {
  const int source = CurrentTimerRow();
  if (source < 0) return;
  const int copy = FindFreeTimerRow();
  if (copy < 0) return ShowTimerTableFull();
  // The dialog works on a table row, so the copy has to be written before it opens.
  CopyRowMarkedLast(*Item(DataModule().Ciabatta, "ProgrammiOrari"), source, copy, PowerUnitTimer::kOutput);
  const bool accepted = RunTimerDialog(copy);
  if (!accepted) Item(DataModule().Ciabatta, "ProgrammiOrari")->SetVectorField(copy, PowerUnitTimer::kOutput, kNoOutput);
  // The cursor goes to the new program, or back to the one it was copied from after a cancel.
  RefreshHourPrograms(accepted ? copy : source);
}

// Goes through the action, so a double click runs the same path as the button and the menu;
// without a program line ActionTimerModifyExecute returns at once.
void TPowerUnitPage::StringGridTimerDblClick() { ui_->ActionTimerModify->trigger(); }

// Return and the keypad's Enter open the context menu at column 1 of the current line; the result
// tells the caller whether the key was used.
bool TPowerUnitPage::StringGridTimerKeyPress(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  const TStringGrid& grid = *ui_->StringGridTimer;
  qyl::forms::PopupAtCell(*PopupMenuTimer, grid, 1, grid.Row());
  return true;
}
