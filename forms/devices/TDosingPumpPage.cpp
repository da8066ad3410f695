/*
 * Shows pump modules and their pumps as a tree and edits the names, manual dose, enable flag and
 * dosing programs of the selected one. A tree change first selects the module and pump in the data
 * module; the handlers read that selection, so it must be set before a page is filled. Pumps count
 * from 1 here but from 0 in the tables, and number 0 asks for the module's own name. The grid's
 * column 0 links each line to its table row, and the program actions find their row through it.
 */
#include "forms/devices/TDosingPumpPage.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>

#include "data/TMsBaseData.h"
#include "data/TQylDataList.h"
#include "datamodule/DateTime.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/PumpTables.h"
#include "datetime/DateTimeFormat.h"
#include "forms/common/GridPopup.h"
#include "forms/common/Hint.h"
#include "forms/common/TColor.h"
#include "forms/devices/ProgramRows.h"
#include "forms/devices/PumpPrograms.h"
#include "forms/devices/TFormCalibraPompa.h"
#include "forms/devices/TFormProgPompa.h"
#include "prompt/PromptService.h"
#include "ui_TDosingPumpPage.h"

using namespace qyl::devices;

namespace {

constexpr int kProgramColumnWidths[] = {30, 65, 44, 57, 108, 77, 68};
// Indexed by PumpProgramKind, so the order here has to follow that enumeration.
constexpr int kKindTexts[] = {437, 438, 439};
// Indexed by the unit of a repeat interval, as FillProgramRow does.
constexpr int kUnitTexts[] = {253, 252, 251};
// The seven weekday names are consecutive texts, 121 for Monday to 127 for Sunday.
constexpr int kTextMonday = 121;
constexpr int kCaptionProgram = 433;
constexpr int kTextTableFull = 262;
constexpr int kTextDosed = 443;
constexpr int kCaptionDosed = 444;
constexpr int kTextConfirmDelete = 445;
constexpr int kCaptionConfirmDelete = 446;
constexpr int kCaptionCalibration = 472;
constexpr int kTextCalibrationQuestion = 473;
constexpr int kTextEnable = 565;
constexpr int kTextDisable = 566;
constexpr int kHintEnable = 567;
// AbilitazionePompe: bit 7 disables the pump; every toggle clears bit 6.
constexpr int kPumpDisabled = 0x80;
constexpr int kToggleCleared = 0x40;

// Pump 1 gives A and pump 2 gives B. Number 0, the module itself, has no letter and must not be
// passed.
QString PumpLetter(int pump) { return QString(QChar(u'A' + pump - 1)); }

}  // namespace

TDosingPumpPage::TDosingPumpPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TDosingPumpPage>()) {
  ui_->setupUi(this);
  ui_->PageControlPompe->SetTabsVisible(false);
  ui_->PanelNumeroPompe->setVisible(false);
  // The menu shares its actions with the buttons, so enabling or disabling an action in
  // FillPumpPage changes both together.
  PopupMenuPompe = new QMenu(this);
  PopupMenuPompe->setObjectName(QStringLiteral("PopupMenuPompe"));
  PopupMenuPompe->addActions(
      {ui_->ActionPumpInsert, ui_->ActionPumpDuplicate, ui_->ActionPumpModify, ui_->ActionPumpDelete});
  ui_->EditManuale->SetPrecision(1);
  ui_->EditManuale->SetInt(10);
  SetUpProgramGrid();
  ConnectControls();
}

// Defined here because destroying ui_ needs the complete Ui type, which the header only declares.
TDosingPumpPage::~TDosingPumpPage() = default;

void TDosingPumpPage::SetUpProgramGrid() {
  TStringGrid& grid = *ui_->StringGridPompe;
  constexpr int kColumns = static_cast<int>(std::size(kProgramColumnWidths));
  grid.setColumnCount(kColumns);
  // One header line and one program line; the second stays, empty, even when the pump has no
  // programs.
  grid.setRowCount(2);
  grid.SetFixedColor(qyl::forms::ToQColor(qyl::forms::clTeal));
  grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  grid.setSelectionMode(QAbstractItemView::SingleSelection);
  grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Horizontal scrolling is off, so the grid must be wide enough for all columns. The widths add
  // up to 449, plus one pixel of grid line for each of the 7 columns gives 456; the frame and the
  // scroll bar come on top.
  int clientWidth = 0;
  for (int col = 0; col < kColumns; ++col) {
    grid.setColumnWidth(col, kProgramColumnWidths[col]);
    clientWidth += kProgramColumnWidths[col] + 1;
  }
  grid.setFixedWidth(clientWidth + 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width());
  // Lets eventFilter see the Enter key before the grid handles it.
  grid.installEventFilter(this);
  grid.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&grid, &QWidget::customContextMenuRequested, this,
          [this, &grid](const QPoint& at) { PopupMenuPompe->popup(grid.viewport()->mapToGlobal(at)); });
  connect(&grid, &QTableWidget::doubleClicked, this, &TDosingPumpPage::StringGridPompeDblClick);
}

void TDosingPumpPage::ConnectControls() {
  connect(ui_->TreeViewPompe, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { TreeViewPompeChange(node); });
  connect(ui_->EditNomePompa, &QLineEdit::returnPressed, this, &TDosingPumpPage::EditNomePompaKeyPress);
  connect(ui_->EditNomeOutPompa, &QLineEdit::returnPressed, this, &TDosingPumpPage::EditNomeOutPompaKeyPress);
  connect(ui_->ButtonEseguiManuale, &QPushButton::clicked, this, &TDosingPumpPage::ButtonEseguiManualeClick);
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {ui_->SpeedButton1, ui_->ActionPumpEnable},          {ui_->ButtonCalibrazionePompa, ui_->ActionPumpCalibration},
      {ui_->ButtonInserisciPompa, ui_->ActionPumpInsert},  {ui_->ButtonEliminaPompa, ui_->ActionPumpDelete},
      {ui_->ButtonModificaPompa, ui_->ActionPumpModify},   {ui_->ButtonDuplicaPompa, ui_->ActionPumpDuplicate},
  };
  // The buttons take caption, check mark and enabled state from their actions, so the rest of the
  // page only changes the actions.
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  connect(ui_->ActionPumpEnable, &QAction::triggered, this, &TDosingPumpPage::ActionPumpEnableExecute);
  connect(ui_->ActionPumpCalibration, &QAction::triggered, this, &TDosingPumpPage::ActionPumpCalibrationExecute);
  connect(ui_->ActionPumpInsert, &QAction::triggered, this, &TDosingPumpPage::ActionPumpInsertExecute);
  connect(ui_->ActionPumpModify, &QAction::triggered, this, &TDosingPumpPage::ActionPumpModifyExecute);
  connect(ui_->ActionPumpDelete, &QAction::triggered, this, &TDosingPumpPage::ActionPumpDeleteExecute);
  connect(ui_->ActionPumpDuplicate, &QAction::triggered, this, &TDosingPumpPage::ActionPumpDuplicateExecute);
}

int TDosingPumpPage::PumpCount() { return ItemInt(Item(DataModule().Pompa, "NumeroPompe")->GetValue()); }

// Guards each access to the per-pump vectors. The pump must lie within the module's own count,
// within kMaxPumps and within each of the three vectors, as a vector can be shorter than the count
// says. Since pump numbers start at 1, a vector of 4 elements serves pumps 1 to 4.
bool TDosingPumpPage::PumpHasValues(int pump) {
  if (pump < 1 || pump > std::min(PumpCount(), kMaxPumps)) return false;
  for (const char* name : {"MaxMillilitri", "DoseManuale", "AbilitazionePompe"})
    if (pump > Item(DataModule().Pompa, name)->GetDetectedDimensionX()) return false;
  return true;
}

QString TDosingPumpPage::PumpName(int pump) {
  return DataModule().GetElementName(DataModule().SelectedPumpModuleAddress, pump);
}

bool TDosingPumpPage::IsOffered(int) const { return DataModule().HasPumpModules(); }

void TDosingPumpPage::ActionPompeExecute() {
  TNauriDataModule& module = DataModule();
  QTreeWidget& tree = *ui_->TreeViewPompe;
  {
    const UpdatingGuard guard(*this);
    tree.clear();
    TMsBaseData* modules = Item(DataModule().Master, "DefinizionePompe");
    // A table that is not defined or not loaded counts as empty, so the tree simply stays without
    // modules.
    const int rows = modules->GetDefined() && modules->GetLoaded() ? modules->GetDetectedDimensionX() : 0;
    for (int row = 0; row < rows; ++row) {
      const int address = ItemInt(modules->GetVectorField(row, ModuleDefinition::kAddress));
      // Skipped rows leave gaps, so each module node stores its table row; its position in the
      // tree would select the wrong module.
      if (!module.IsValidSlaveAddress(address)) continue;
      QTreeWidgetItem* node =
          qyl::forms::AddTreeNode(tree, nullptr, module.MakePumpModuleLabel(module.GetElementName(address, 0), row), row);
      // The stored count is limited before it is used, so a damaged or oversized number cannot add
      // pumps beyond kMaxPumps.
      const int pumps = std::clamp(ItemInt(modules->GetVectorField(row, ModuleDefinition::kCount)), 0, kMaxPumps);
      for (int pump = 1; pump <= pumps; ++pump)
        qyl::forms::AddTreeNode(tree, node, qyl::forms::ElementLabel(PumpLetter(pump), module.GetElementName(address, pump)),
                                pump);
    }
    if (tree.topLevelItemCount() > 0) tree.setCurrentItem(tree.topLevelItem(0));
  }
  // Called directly once the guard has gone, so the selection and the page follow the new top
  // node. With an empty tree the item is null and the earlier selection stays.
  TreeViewPompeChange(tree.currentItem());
  ui_->PageControlPompe->setCurrentWidget(ui_->TabDispositiviPompe);
  Host().SelectPageButton(kPageId);
}

// Level 0 is a module and any deeper node a pump. A null node, as when the tree is emptied,
// changes nothing.
void TDosingPumpPage::TreeViewPompeChange(QTreeWidgetItem* node) {
  if (!node) return;
  TNauriDataModule& module = DataModule();
  if (qyl::forms::NodeLevel(node) == 0) {
    ui_->PageControlPompe->setCurrentWidget(ui_->TabDispositiviPompe);
    // Must come before PumpName(0), which reads the name at the selected module's address.
    module.SelectPumpModule(qyl::forms::NodeData(node));
    const UpdatingGuard guard(*this);
    ui_->EditNomePompa->setText(PumpName(0));
    ui_->PanelNumeroPompe->setVisible(false);
    ui_->ActionPumpCalibration->setEnabled(false);
    return;
  }
  ui_->PageControlPompe->setCurrentWidget(ui_->TabUscitaPompa);
  // The pump node holds only its number, so its parent supplies the module. Both are selected
  // before FillPumpPage, which reads them back from the data module.
  module.SelectPumpModule(qyl::forms::NodeData(node->parent()));
  module.SelectPump(qyl::forms::NodeData(node));
  FillPumpPage(-1);
}

void TDosingPumpPage::EditNomePompaKeyPress() {
  TNauriDataModule& module = DataModule();
  module.SetElementName(module.SelectedPumpModuleAddress, 0, ui_->EditNomePompa->text());
  QTreeWidgetItem* node = ui_->TreeViewPompe->currentItem();
  // The label is built from the name read back from the data module, so the tree shows what was
  // really stored and not the raw input.
  if (node && qyl::forms::NodeLevel(node) == 0)
    node->setText(0, module.MakePumpModuleLabel(PumpName(0), module.SelectedPumpModule));
  ui_->EditNomePompa->selectAll();
}

// A pump without a stored name, or named by its letter, shows the letter alone.
void TDosingPumpPage::EditNomeOutPompaKeyPress() {
  TNauriDataModule& module = DataModule();
  const int pump = module.SelectedPump;
  module.SetElementName(module.SelectedPumpModuleAddress, pump, ui_->EditNomeOutPompa->text());
  const QString name = PumpName(pump);
  QTreeWidgetItem* node = ui_->TreeViewPompe->currentItem();
  if (node && qyl::forms::NodeLevel(node) == 1)
    node->setText(0, name.isEmpty() ? PumpLetter(pump) : qyl::forms::ElementLabel(PumpLetter(pump), name));
  ui_->TreeViewPompe->viewport()->update();
  ui_->EditNomeOutPompa->selectAll();
}

// Rebuilds the page from nothing: it first empties the grid and disables all the actions, then
// enables what the pump's state allows. An early return therefore leaves a page that shows the
// pump's name but offers no operation. Calling it again after each program change keeps grid,
// actions and table in step.
void TDosingPumpPage::FillPumpPage(int currentRow) {
  const UpdatingGuard guard(*this);
  TNauriDataModule& module = DataModule();
  const int pump = module.SelectedPump;
  TStringGrid& grid = *ui_->StringGridPompe;
  grid.setRowCount(2);
  for (int col = 0; col < grid.columnCount(); ++col) {
    grid.SetCells(col, 1, QString());
    grid.SetObjects(col, 1, 0);
  }
  // The header cell holds the number of listed programs. It is set to 0 before the early return
  // below, so CurrentProgramRow finds no program on a page left empty.
  grid.SetObjects(0, 0, 0);
  ui_->EditNomeOutPompa->setText(PumpName(pump));
  const bool listed = PumpHasValues(pump);
  ui_->EditManuale->SetInt(0);
  // Limit 1 is the upper bound of the edit. A pump without values gets 0, as its element must not
  // be read.
  ui_->EditManuale->SetLimit(1, listed ? Item(DataModule().Pompa, "MaxMillilitri")->GetVectorElement(pump - 1) : 0);
  ui_->PanelProgPompe->setVisible(false);
  for (QAction* action : {ui_->ActionPumpCalibration, ui_->ActionPumpEnable, ui_->ActionPumpInsert, ui_->ActionPumpModify,
                          ui_->ActionPumpDelete, ui_->ActionPumpDuplicate})
    action->setEnabled(false);
  ui_->ButtonEseguiManuale->setEnabled(false);
  if (!listed || !module.IsSelectedPumpModuleOnline()) return;

  ui_->PanelProgPompe->setVisible(true);
  ui_->PanelProgPompe->setEnabled(true);
  ui_->ButtonEseguiManuale->setEnabled(true);
  ui_->ActionPumpCalibration->setEnabled(true);
  ui_->ActionPumpEnable->setEnabled(true);
  // Has to follow the line that enables the manual dose button, because it disables that button
  // again for a disabled pump.
  ShowPumpEnableState();

  TMsBaseData* programs = Item(DataModule().Pompa, "ProgrammiPompe");
  const int rows = programs->GetDetectedDimensionX();
  int shown = 0;
  for (int row = 0; row < rows; ++row) {
    const int owner = ItemInt(programs->GetVectorField(row, PumpProgram::kPump));
    // The free mark is compared with the whole value before the mask reduces it to a pump number.
    // For pump 3, a row matches when its masked bits hold 2.
    if (owner == kFreePumpProgram || (owner & kPumpMask) != pump - 1) continue;
    ++shown;
    if (shown >= grid.rowCount()) grid.setRowCount(shown + 1);
    FillProgramRow(shown, row);
    // With currentRow -1 no row matches and no line is selected here.
    if (row == currentRow) grid.SelectCell(1, shown);
  }
  // Written after the loop, when the number is final; CurrentProgramRow accepts only lines from 1
  // to this value.
  grid.SetObjects(0, 0, shown);
  const int pumps = PumpCount();
  bool free = false;
  for (int row = 0; row < rows && !free; ++row) free = programs->GetVectorField(row, PumpProgram::kPump) > pumps;
  ui_->ActionPumpInsert->setEnabled(free);
  ui_->ActionPumpDuplicate->setEnabled(free && shown > 0);
  ui_->ActionPumpDelete->setEnabled(shown > 0);
  ui_->ActionPumpModify->setEnabled(shown > 0);
}

// Line is the position in the grid and row the one in ProgrammiPompe; they differ as soon as other
// pumps own rows in between.
void TDosingPumpPage::FillProgramRow(int line, int row) {
  TStringGrid& grid = *ui_->StringGridPompe;
  TMsBaseData* programs = Item(DataModule().Pompa, "ProgrammiPompe");
  const auto field = [programs, row](int f) { return ItemInt(programs->GetVectorField(row, f)); };
  // One value holds both the kind and its details: weekday bits for a weekly program, an interval
  // for a repeating one. The kind has to be known before the other bits can be read.
  const int ripetizione = field(PumpProgram::kRepeat);
  const PumpProgramKind kind = KindOf(ripetizione);
  grid.SetCells(0, line, QString::number(line));
  grid.SetObjects(0, line, row);
  grid.SetCells(1, line, Text(kKindTexts[kind]));
  grid.SetCells(2, line, QString::number(field(PumpProgram::kMillilitres)));
  // Dividing by 30 gives minutes, so the stored number counts steps of two seconds: 15300 becomes
  // 510 minutes, shown as 8 hours 30.
  grid.SetCells(3, line, HoursMinutesText(field(PumpProgram::kSeconds) / 30));
  QString day;
  if (kind == pkWeekly) {
    // Bit 0 is Monday and bit 6 Sunday: the bits 0000101 list Monday and Wednesday, texts 121 and
    // 123. The space left after the last name is trimmed below.
    for (int weekday = 0; weekday < 7; ++weekday)
      if (ripetizione & (1 << weekday)) day += Text(kTextMonday + weekday) + QLatin1Char(' ');
  } else {
    const QDate date = ToQDate(programs->GetVectorField(row, PumpProgram::kDay));
    day = qyl::forms::FormatDateTime(QStringLiteral("c"), QDateTime(date, QTime(0, 0)));
  }
  grid.SetCells(4, line, day.trimmed());
  QString repeat;
  if (kind == pkRepeating) {
    const Interval interval = IntervalOf(ripetizione & kIntervalMask);
    repeat = QString::number(interval.count) + QLatin1Char(' ') + Text(kUnitTexts[interval.unit]);
  }
  grid.SetCells(5, line, repeat);
  const int dilution = field(PumpProgram::kDilutionMinutes);
  // No dilution is shown as an empty cell, not as a time of zero.
  grid.SetCells(6, line, dilution == 0 ? QString() : HoursMinutesText(dilution));
}

// The check mark shows the present state, while the caption names what a click will do: an enabled
// pump is checked and offers to disable. Both come from the stored value, which also overrides the
// check mark a click may have changed.
void TDosingPumpPage::ShowPumpEnableState() {
  TNauriDataModule& module = DataModule();
  const int pump = module.SelectedPump;
  if (!PumpHasValues(pump)) return;
  const bool disabled =
      ItemInt(Item(DataModule().Pompa, "AbilitazionePompe")->GetVectorElement(pump - 1)) & kPumpDisabled;
  QAction& action = *ui_->ActionPumpEnable;
  action.setChecked(!disabled);
  const QString caption = Text(disabled ? kTextEnable : kTextDisable);
  action.setText(caption);
  qyl::forms::SetHint(&action, caption + QLatin1Char('|') + Text(kHintEnable));
  ui_->ButtonEseguiManuale->setEnabled(!disabled && module.IsSelectedPumpModuleOnline());
}

void TDosingPumpPage::ActionPumpEnableExecute() {
  const int pump = DataModule().SelectedPump;
  if (!PumpHasValues(pump)) return;
  TMsBaseData* enables = Item(DataModule().Pompa, "AbilitazionePompe");
  const int value = ItemInt(enables->GetVectorElement(pump - 1));
  // Bits 0 to 5 are kept in both directions: 0x45 becomes 0x85 when disabling, and 0x85 becomes
  // 0x05 when enabling again.
  const int toggled = value & kPumpDisabled ? value & ~(kPumpDisabled | kToggleCleared)
                                            : (value | kPumpDisabled) & ~kToggleCleared;
  enables->SetVectorElement(pump - 1, toggled);
  ShowPumpEnableState();
}

// The message tells of a dose only when it reached the module.
void TDosingPumpPage::ButtonEseguiManualeClick() {
  const int pump = DataModule().SelectedPump;
  if (!PumpHasValues(pump)) return;
  TMsBaseData* doses = Item(DataModule().Pompa, "DoseManuale");
  const double dose = ui_->EditManuale->GetDouble();
  // The write runs inside WriteReached, which reports whether it arrived; if not, the method
  // leaves before the message.
  if (!DataModule().QylDataList->WriteReached(doses, [&] { doses->SetVectorElement(pump - 1, dose); })) return;
  qyl::Prompt().ShowMessage(qyl::PromptIcon::None, Text(kTextDosed), Text(kCaptionDosed));
  ui_->EditManuale->setFocus();
  ui_->EditManuale->selectAll();
}

void TDosingPumpPage::ActionPumpCalibrationExecute() {
  if (qyl::Prompt().Ask(qyl::PromptIcon::Question, Text(kTextCalibrationQuestion), Text(kCaptionCalibration),
                        qyl::pbYes | qyl::pbNo) != qyl::pbYes)
    return;
  {
    TFormCalibraPompa dialog(DataModule(), this);
    // The dialog starts the calibration in its constructor and may already have failed there. A
    // result other than 0 means that it has ended and must not be run.
    if (dialog.ModalResult() == 0) qyl::Prompt().RunDialog(dialog);
  }
  // A finished calibration reloads MaxMillilitri, so the upper limit of the manual dose is taken
  // from it again.
  const int pump = DataModule().SelectedPump;
  if (PumpHasValues(pump))
    ui_->EditManuale->SetLimit(1, Item(DataModule().Pompa, "MaxMillilitri")->GetVectorElement(pump - 1));
}

// The first row whose pump (bits 0-3) is not one of the module's, -1 when none.
int TDosingPumpPage::FindFreeProgram() {
  TMsBaseData* programs = Item(DataModule().Pompa, "ProgrammiPompe");
  const int pumps = PumpCount();
  const int rows = programs->GetDetectedDimensionX();
  // With 4 pumps, masked values 0 to 3 belong to pumps, so the first row with 4 or more is
  // returned.
  for (int row = 0; row < rows; ++row)
    if ((ItemInt(programs->GetVectorField(row, PumpProgram::kPump)) & kPumpMask) >= pumps) return row;
  return -1;
}

// The ProgrammiPompe row of the grid's current line, -1 without one.
int TDosingPumpPage::CurrentProgramRow() {
  const TStringGrid& grid = *ui_->StringGridPompe;
  const int line = grid.Row();
  if (grid.Objects(0, 0) == 0 || line < 1 || line > grid.Objects(0, 0)) return -1;
  const int row = grid.Objects(0, line);
  // The row was noted when the grid was filled, so it is checked against the table's present size.
  return row < Item(DataModule().Pompa, "ProgrammiPompe")->GetDetectedDimensionX() ? row : -1;
}

bool TDosingPumpPage::RunProgramDialog(int row) {
  // The dialog takes the pump counted from 0, as the table stores it.
  TFormProgPompa dialog(DataModule(), DataModule().SelectedPump - 1, row, this);
  return qyl::Prompt().RunDialog(dialog) == QDialog::Accepted;
}

void TDosingPumpPage::ShowTableFull() {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextTableFull), Text(kCaptionProgram));
}

// Only the pump field is overwritten; the other fields keep their old values until the row is used
// again.
void TDosingPumpPage::FreeProgram(int row) {
  Item(DataModule().Pompa, "ProgrammiPompe")->SetVectorField(row, PumpProgram::kPump, kFreePumpProgram);
}

void TDosingPumpPage::ActionPumpInsertExecute() {
  const int row = FindFreeProgram();
  if (row < 0) return ShowTableFull();
  // On cancel the remembered row stays as it was, so the refill selects the same program as
  // before.
  if (RunProgramDialog(row)) pumpProgramRow_ = row;
  FillPumpPage(pumpProgramRow_);
}

void TDosingPumpPage::ActionPumpModifyExecute() {
  const int row = CurrentProgramRow();
  if (row < 0) return;
  pumpProgramRow_ = row;
  // The result is not needed: the refill shows the row as it now stands, changed or not.
  RunProgramDialog(row);
  FillPumpPage(row);
}

void TDosingPumpPage::ActionPumpDeleteExecute() {
  // No is the default answer, so pressing Enter by habit deletes nothing.
  if (qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, Text(kTextConfirmDelete), Text(kCaptionConfirmDelete),
                                   qyl::pbYes | qyl::pbNo, qyl::pbNo) != qyl::pbYes)
    return;
  // The row is read after the question, so it is the line current at the moment of deleting.
  const int row = CurrentProgramRow();
  if (row < 0) return;
  FreeProgram(row);
  pumpProgramRow_ = -1;
  FillPumpPage(-1);
}

// The copy is marked used last; a cancelled dialog frees it again and the source stays current.
void TDosingPumpPage::ActionPumpDuplicateExecute() {
  const int source = CurrentProgramRow();
  if (source < 0) return;
  const int copy = FindFreeProgram();
  if (copy < 0) return ShowTableFull();
  // The copy is in the table before the dialog opens, because the dialog works on a row; that is
  // why cancelling has to free it.
  CopyRowMarkedLast(*Item(DataModule().Pompa, "ProgrammiPompe"), source, copy, PumpProgram::kPump);
  const bool accepted = RunProgramDialog(copy);
  if (!accepted) FreeProgram(copy);
  pumpProgramRow_ = accepted ? copy : source;
  FillPumpPage(pumpProgramRow_);
}

void TDosingPumpPage::StringGridPompeDblClick() {
  // Goes through the action, so a double click is refused whenever the Modify button is.
  if (ui_->ActionPumpModify->isEnabled()) ui_->ActionPumpModify->trigger();
}

bool TDosingPumpPage::StringGridPompeKeyPress(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  const TStringGrid& grid = *ui_->StringGridPompe;
  qyl::forms::PopupAtCell(*PopupMenuPompe, grid, 1, grid.Row());
  return true;
}

bool TDosingPumpPage::eventFilter(QObject* watched, QEvent* event) {
  // Returning true keeps Enter from the grid; other keys and events take the normal path.
  if (watched == ui_->StringGridPompe && event->type() == QEvent::KeyPress &&
      StringGridPompeKeyPress(static_cast<QKeyEvent*>(event)->key()))
    return true;
  return TDevicePage::eventFilter(watched, event);
}
