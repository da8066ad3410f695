/*
 * Builds the power-unit page and fills it from the data module. ActionPotenzaExecute rebuilds the
 * tree; making a node current leads to TreeViewUPChange, which selects the unit or output in the
 * data module and shows its page. Names, output counts and effects are then read for that
 * selection, so it must be set first. RefreshPowerUnitPage stores the output count in the outputs
 * grid's tag and fills the wave and tide tab bars, whose tabs carry table rows. The two tab
 * handlers turn the current tab's row into label texts.
 */
#include "forms/devices/TPowerUnitPage.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTreeWidget>
#include <algorithm>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/PowerUnitTables.h"
#include "forms/common/GridPopup.h"
#include "forms/common/RowTabs.h"
#include "forms/common/TColor.h"
#include "forms/common/TImageList.h"
#include "tag/Tag.h"
#include "forms/devices/OutputLists.h"
#include "forms/devices/PowerUnitFields.h"
#include "ui_TPowerUnitPage.h"

using namespace qyl::devices;
using qyl::forms::TabRow;

namespace {

constexpr int kTextNotDefined = 238;
constexpr int kTextPause = 241;
constexpr int kGridColumnWidths[] = {120, 100, 100, 100};
constexpr int kOutputTitles[] = {112, 113, 114};
constexpr int kTimerTitles[] = {117, 118, 119, 120, 128};

// Leftover seconds are dropped: 3725 gives 3725 / 3600 = 1 and 125 / 60 = 2, so "01h.02m".
QString HoursMinutes(int seconds) { return QString::asprintf("%02ih.%02im", seconds / 3600, seconds % 3600 / 60); }

}  // namespace

// The order matters: setupUi creates the widgets that the later steps use, the pop-up menu must
// exist before ConnectControls connects it, and the grid gets its columns before ApplyLanguage
// writes their titles.
TPowerUnitPage::TPowerUnitPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TPowerUnitPage>()) {
  ui_->setupUi(this);
  // The user never sees the tabs; the tree decides which page is shown.
  ui_->PageControlUP->SetTabsVisible(false);
  PopupMenuUscite = new QMenu(this);
  PopupMenuUscite->setObjectName(QStringLiteral("PopupMenuUscite"));
  PopupMenuUscite->addActions({ui_->ActionBlackOutModify, ui_->ActionOutOn, ui_->ActionOutOff, ui_->ActionOutRestore});
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {ui_->ButtonInserisciOnda, ui_->ActionOndaInsert},   {ui_->ButtonModificaOnda, ui_->ActionOndaModify},
      {ui_->ButtonEliminaOnda, ui_->ActionOndaDelete},     {ui_->ButtonInserisciMarea, ui_->ActionMareaInsert},
      {ui_->ButtonModificaMarea, ui_->ActionMareaModify},  {ui_->ButtonEliminaMarea, ui_->ActionMareaDelete},
  };
  // A default action lends its button its enabled state too, so RefreshPowerUnitPage only has to
  // enable or disable the actions.
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  ui_->EditNUscite->SetLimit(2, 4);
  ui_->EditNUscite->SetLimit(1, 8);
  ui_->NumericEditExRele->SetLimit(1, 255);
  SetUpOutputsGrid();
  ConnectControls();
  ApplyLanguage();
}

// Defined here because the header only forward-declares Ui::TPowerUnitPage, and unique_ptr needs
// the complete type to delete it.
TPowerUnitPage::~TPowerUnitPage() = default;

// The grid has a row for each of the kMaxOutputs possible outputs plus the title row, whatever the
// unit. The rows a unit lacks are greyed by the cell painter and refused by the cell filter, both
// of which go by the grid's tag.
void TPowerUnitPage::SetUpOutputsGrid() {
  TStringGrid& grid = *ui_->StringGridUscite;
  grid.setColumnCount(4);
  grid.setRowCount(1 + kMaxOutputs);
  grid.SetFixedColor(qyl::forms::ToQColor(qyl::forms::clTeal));
  grid.setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int col = 0; col < 4; ++col) grid.setColumnWidth(col, kGridColumnWidths[col]);
  grid.SetCellFilter([this](int col, int row) { return StringGridUsciteSelectCell(col, row); });
  grid.SetCellPainter([this](QPainter& painter, int col, int row, const QRect& rect, int state) {
    StringGridUsciteDrawCell(painter, col, row, rect, state);
  });
  grid.setContextMenuPolicy(Qt::CustomContextMenu);
  // Two filters are needed because key presses arrive at the grid itself, while mouse presses
  // arrive at its viewport.
  grid.installEventFilter(this);
  grid.viewport()->installEventFilter(this);
}

void TPowerUnitPage::ConnectControls() {
  connect(ui_->TreeViewUP, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { TreeViewUPChange(node); });
  connect(ui_->EditNomePU, &QLineEdit::returnPressed, this, &TPowerUnitPage::EditNomePUKeyPress);
  connect(ui_->EditNomeOut, &QLineEdit::returnPressed, this, &TPowerUnitPage::EditNomeOutKeyPress);
  connect(ui_->TabControlOnda, &QTabBar::currentChanged, this, &TPowerUnitPage::TabControlOndaChange);
  connect(ui_->TabControlMarea, &QTabBar::currentChanged, this, &TPowerUnitPage::TabControlMareaChange);
  TStringGrid& grid = *ui_->StringGridUscite;
  connect(&grid, &QTableWidget::doubleClicked, this,
          [this](const QModelIndex& index) { StringGridUsciteDblClick(index.column(), index.row()); });
  // For a scroll area Qt reports this position in viewport coordinates, hence the mapping through
  // the viewport and not the grid.
  connect(&grid, &QWidget::customContextMenuRequested, this,
          [this, &grid](const QPoint& at) { PopupMenuUscite->popup(grid.viewport()->mapToGlobal(at)); });
  // The menu's items depend on the current column and selection, so they are chosen anew each time
  // it is about to show.
  connect(PopupMenuUscite, &QMenu::aboutToShow, this, &TPowerUnitPage::PopupMenuUscitePopup);
  connect(ui_->ActionOutOn, &QAction::triggered, this, &TPowerUnitPage::ActionOutOnExecute);
  connect(ui_->ActionOutOff, &QAction::triggered, this, &TPowerUnitPage::ActionOutOffExecute);
  connect(ui_->ActionOutRestore, &QAction::triggered, this, &TPowerUnitPage::ActionOutRestoreExecute);
  connect(ui_->ActionBlackOutModify, &QAction::triggered, this, &TPowerUnitPage::ActionBlackOutModifyExecute);
  ConnectEffectActions();
  ConnectTimerControls();
}

void TPowerUnitPage::ApplyLanguage() {
  // Column 0 holds the output names and gets no title here; column 1 takes the first id of the
  // list.
  for (int col = 1; col <= 3; ++col) ui_->StringGridUscite->SetCells(col, 0, Text(kOutputTitles[col - 1]));
  for (int col = 1; col <= 5; ++col) ui_->StringGridTimer->SetCells(col, 0, Text(kTimerTitles[col - 1]));
}

// Guards the uses of SelectedPowerUnit as an index: it may be negative or lie beyond the units
// that DefinizioneCiabatte currently holds.
bool TPowerUnitPage::UnitIsValid() {
  const int unit = DataModule().SelectedPowerUnit;
  return unit >= 0 && unit < Item(DataModule().Master, "DefinizioneCiabatte")->GetDetectedDimensionX();
}

// The clamp keeps the count within the grid's rows: a negative value becomes 0 and one above
// kMaxOutputs becomes kMaxOutputs.
int TPowerUnitPage::UnitOutputCount() {
  const int count = ItemInt(DataModule().GetPowerUnitDefinition(DataModule().SelectedPowerUnit, 1));
  return std::clamp(count, 0, kMaxOutputs);
}

// Takes an output index from 0, as the effect tables store it. Element 0 is the name of the unit
// itself, so index 0 reads element 1.
QString TPowerUnitPage::OutputName(int index) {
  return DataModule().GetElementName(DataModule().SelectedPowerUnitAddress, index + 1);
}

// Unlike OutputName, this takes the output number from 1, which is also the number kept in the
// output's tree node.
QString TPowerUnitPage::OutputLabel(int output) {
  return qyl::forms::ElementLabel(QString::number(output), DataModule().GetElementName(DataModule().SelectedPowerUnitAddress, output));
}

bool TPowerUnitPage::IsOffered(int) const { return DataModule().HasPowerUnits(); }

void TPowerUnitPage::ActionPotenzaExecute() {
  TNauriDataModule& module = DataModule();
  QTreeWidget& tree = *ui_->TreeViewUP;
  {
    // The guard covers only the rebuilding; it is gone before the first node is made current
    // below.
    const UpdatingGuard guard(*this);
    tree.clear();
    const int units = Item(DataModule().Master, "DefinizioneCiabatte")->GetDetectedDimensionX();
    for (int unit = 0; unit < units; ++unit) {
      // The address and the output count are read for the selected unit, so each unit is selected
      // in turn. The selection left by the loop is replaced when the top node becomes current.
      module.SelectPowerUnit(unit);
      const int address = module.SelectedPowerUnitAddress;
      // A skipped unit leaves no gap in the tree, so a node's position is not its unit index. If
      // unit 1 of 0 to 2 is skipped, the second top node carries 2; use the node's data instead.
      if (!module.IsValidSlaveAddress(address)) continue;
      QTreeWidgetItem* node = qyl::forms::AddTreeNode(
          tree, nullptr, module.MakePowerUnitLabel(module.GetElementName(address, 0), unit), unit);
      const int outputs = UnitOutputCount();
      for (int output = 1; output <= outputs; ++output) qyl::forms::AddTreeNode(tree, node, OutputLabel(output), output);
    }
  }
  // Making the node current fires currentItemChanged, and with it TreeViewUPChange, which selects
  // the unit and fills its page.
  if (tree.topLevelItemCount() > 0) tree.setCurrentItem(tree.topLevelItem(0));
  ui_->PageControlUP->setCurrentWidget(ui_->TabUP);
  Host().SelectPageButton(kPageId);
}

void TPowerUnitPage::TreeViewUPChange(QTreeWidgetItem* node) {
  // Qt passes null when no item is current any more, for example after the tree is cleared.
  if (!node) return;
  TNauriDataModule& module = DataModule();
  if (qyl::forms::NodeLevel(node) == 0) {
    ui_->PageControlUP->setCurrentWidget(ui_->TabUP);
    module.SelectPowerUnit(qyl::forms::NodeData(node));
    ui_->EditNomePU->setText(module.GetElementName(module.SelectedPowerUnitAddress, 0));
    RefreshPowerUnitPage(-1, -1);
  } else {
    ui_->PageControlUP->setCurrentWidget(ui_->TabUPOut);
    // An output node knows only its output number; the unit comes from its parent.
    module.SelectPowerUnit(qyl::forms::NodeData(node->parent()));
    module.SelectOutput(qyl::forms::NodeData(node));
    RefreshHourPrograms(-1);
  }
}

void TPowerUnitPage::EditNomePUKeyPress() {
  TNauriDataModule& module = DataModule();
  const int address = module.SelectedPowerUnitAddress;
  // The name is stored first and the node's label is then built from what the data module returns,
  // so the tree shows the stored name and not the typed text.
  module.SetElementName(address, 0, ui_->EditNomePU->text());
  if (QTreeWidgetItem* node = ui_->TreeViewUP->currentItem())
    node->setText(0, module.MakePowerUnitLabel(module.GetElementName(address, 0), module.SelectedPowerUnit));
  ui_->EditNomePU->selectAll();
}

// Only the tree node is updated here. The outputs grid picks up the new name when the unit's node
// is selected again and RefreshPowerUnitPage runs.
void TPowerUnitPage::EditNomeOutKeyPress() {
  TNauriDataModule& module = DataModule();
  module.SetElementName(module.SelectedPowerUnitAddress, module.SelectedOutput, ui_->EditNomeOut->text());
  if (QTreeWidgetItem* node = ui_->TreeViewUP->currentItem()) node->setText(0, OutputLabel(module.SelectedOutput));
  ui_->EditNomeOut->selectAll();
}

// Hides and disables everything first and then brings back what applies, so each early return
// leaves a consistent page: nothing enabled for an invalid unit, and just the name for a unit that
// is offline.
void TPowerUnitPage::RefreshPowerUnitPage(int waveTab, int tideTab) {
  const UpdatingGuard guard(*this);
  TNauriDataModule& module = DataModule();
  ui_->TabControlOnda->setVisible(false);
  ui_->TabControlMarea->setVisible(false);
  ui_->StringGridUscite->setVisible(false);
  for (QWidget* panel : {ui_->PanelEffettoOnda, ui_->PanelEffettoMarea, ui_->PanelUscite}) panel->setEnabled(false);
  if (!UnitIsValid()) return;
  const int address = module.SelectedPowerUnitAddress;
  ui_->EditNomePU->setText(module.GetElementName(address, 0));
  if (!DataModule().IsSelectedPowerUnitOnline()) return;

  for (QWidget* panel : {ui_->PanelEffettoOnda, ui_->PanelEffettoMarea, ui_->PanelUscite}) panel->setEnabled(true);
  TStringGrid& grid = *ui_->StringGridUscite;
  grid.setVisible(true);
  const int outputs = UnitOutputCount();
  // The tag is the output count that drawing, selecting, the keyboard and the output commands all
  // go by, so it has to follow the unit shown.
  qyl::forms::SetTag(&grid, outputs);
  ui_->EditNUscite->SetDouble(outputs);
  // Rows past the last output are blanked, since the unit shown before may have had more outputs.
  for (int row = 1; row <= kMaxOutputs; ++row) grid.SetCells(0, row, row <= outputs ? module.GetElementName(address, row) : QString());
  grid.viewport()->update();

  const int count = PowerUnitOutputCount(DataModule());
  // Fills one tab bar with the table rows in use, which are those whose usedField is below the
  // output count. Tabs are numbered without gaps but remember their row: if rows 0 and 2 are in
  // use, the tabs end in 1 and 2 and carry rows 0 and 2. Returns whether there is a tab to show.
  const auto fillTabs = [count](QTabBar& tabs, TMsBaseData* item, int usedField, const QString& prefix, int show,
                                QAction* insert, QAction* modify, QAction* remove) {
    qyl::forms::ClearTabs(tabs);
    const int rows = item->GetDetectedDimensionX();
    for (int row = 0; row < rows; ++row)
      if (ItemInt(item->GetVectorField(row, usedField)) < count)
        qyl::forms::AddRowTab(tabs, prefix + QLatin1Char(' ') + QString::number(tabs.count() + 1), row);
    const bool any = tabs.count() > 0;
    tabs.setVisible(any);
    // Insert is off once every row has a tab. With no tabs it stays on even for a table without
    // rows; InsertEffect then reports the table as full.
    insert->setEnabled(!any || tabs.count() < rows);
    modify->setEnabled(any);
    remove->setEnabled(any);
    if (any) tabs.setCurrentIndex(show >= 0 && show < tabs.count() ? show : 0);
    return any;
  };
  // The handler is called directly because setCurrentIndex emits no signal when the index is
  // already current, which would leave the labels of the previous unit.
  if (fillTabs(*ui_->TabControlOnda, Item(DataModule().Ciabatta, "ProgrammiEffettoOnda"), WaveEffect::kOutput1, Members().FTextWaveTab,
               waveTab, ui_->ActionOndaInsert, ui_->ActionOndaModify, ui_->ActionOndaDelete))
    TabControlOndaChange();
  if (fillTabs(*ui_->TabControlMarea, Item(DataModule().Ciabatta, "UsciteEffettoMarea"), TideEffect::kEvenCycles, Members().FTextTideTab,
               tideTab, ui_->ActionMareaInsert, ui_->ActionMareaModify, ui_->ActionMareaDelete))
    TabControlMareaChange();
}

void TPowerUnitPage::TabControlOndaChange() {
  TMsBaseData* waves = Item(DataModule().Ciabatta, "ProgrammiEffettoOnda");
  const int row = TabRow(*ui_->TabControlOnda, ui_->TabControlOnda->currentIndex());
  // There may be no current tab, or its row may lie beyond the table as it is now.
  if (row < 0 || row >= waves->GetDetectedDimensionX()) return;
  const auto field = [waves, row](int f) { return ItemInt(waves->GetVectorField(row, f)); };
  // Start and end are stored in steps of two seconds: 16200 stands for 32400 seconds and shows as
  // "09h.00m".
  ui_->LabelOndaFrom->setText(HoursMinutes(field(WaveEffect::kStart) * 2));
  ui_->LabelOndaTo->setText(HoursMinutes(field(WaveEffect::kEnd) * 2));
  const int count = PowerUnitOutputCount(DataModule());
  // Only the bits in kOutputMask form the output index. An index beyond the unit's outputs shows
  // as not defined, except that the second output may hold kPauseOutput, which shows as a pause.
  const auto outputText = [this, count](int value, bool second) {
    const int index = value & kOutputMask;
    if (index < count) return OutputName(index);
    return Text(second && index == kPauseOutput ? kTextPause : kTextNotDefined);
  };
  ui_->LabelUscitaOnda1->setText(outputText(field(WaveEffect::kOutput1), false));
  ui_->LabelUscitaOnda2->setText(outputText(field(WaveEffect::kOutput2), true));
  ui_->LabelUscitaOnda3->setText(outputText(field(WaveEffect::kOutput3), false));
  QLabel* times[] = {ui_->LabelTempoOnda1, ui_->LabelTempoOnda2, ui_->LabelTempoOnda3};
  const int timeFields[] = {WaveEffect::kOnTime1, WaveEffect::kOnTime2, WaveEffect::kOnTime3};
  for (int i = 0; i < 3; ++i) {
    const int seconds = field(timeFields[i]);
    // The on-times are plain seconds, unlike start and end: 95 shows as "01m.35s".
    times[i]->setText(QString::asprintf("%02im.%02is", seconds / 60, seconds % 60));
  }
  QLabel* days[] = {ui_->LabelOndaLun, ui_->LabelOndaMar, ui_->LabelOndaMer, ui_->LabelOndaGio,
                    ui_->LabelOndaVen, ui_->LabelOndaSab, ui_->LabelOndaDom};
  const int mask = field(WaveEffect::kWeekDays);
  // Bit 0 belongs to the first label and bit 6 to the last, so a mask of 96 (bits 5 and 6) shows
  // just the last two.
  for (int day = 0; day < 7; ++day) days[day]->setVisible(mask & (1 << day));
}

void TPowerUnitPage::TabControlMareaChange() {
  TMsBaseData* tides = Item(DataModule().Ciabatta, "UsciteEffettoMarea");
  const int row = TabRow(*ui_->TabControlMarea, ui_->TabControlMarea->currentIndex());
  if (row < 0 || row >= tides->GetDetectedDimensionX()) return;
  // The period is one value for the whole unit and not a field of the row, so every tide tab shows
  // the same one. For example, 22350 seconds shows as "06h.12m.30s".
  const int seconds = ItemInt(Item(DataModule().Ciabatta, "SemicicloMareaC")->GetValue());
  ui_->LabelPeriodoMarea->setText(
      QString::asprintf("%02ih.%02im.%02is", seconds / 3600, seconds % 3600 / 60, seconds % 60));
  const int count = PowerUnitOutputCount(DataModule());
  const auto outputText = [this, count, tides, row](int f) {
    const int index = ItemInt(tides->GetVectorField(row, f)) & kOutputMask;
    return index < count ? OutputName(index) : Text(kTextNotDefined);
  };
  ui_->LabeluscitaMarea1->setText(outputText(TideEffect::kEvenCycles));
  ui_->LabeluscitaMarea2->setText(outputText(TideEffect::kOddCycles));
}
