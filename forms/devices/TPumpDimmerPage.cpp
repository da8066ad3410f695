/*
 * Shows the pump dimmers and their pumps as a tree, lets the user rename them and set a pump's
 * manual level, and lists the dimmer programs in a self-painted grid. A tree node becoming current
 * drives the page: TreeViewDimmerPompaChange stores the selection in the data module, picks the
 * tab and refreshes it. The other methods read that shared selection, in which a pump of -1 means
 * the dimmer as a whole. Programs pass from the tab bar to the grid, whose rows remember their
 * record numbers for painting. Level edits go straight to the DimmerPompaManuale table.
 */
#include "forms/devices/TPumpDimmerPage.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/DimmerTables.h"
#include "forms/common/Contrast.h"
#include "forms/common/Hint.h"
#include "forms/common/RowTabs.h"
#include "forms/common/TColor.h"
#include "forms/devices/PumpDimmerLevels.h"
#include "ui_TPumpDimmerPage.h"

using namespace qyl::devices;
using qyl::forms::ToQColor;

namespace {

constexpr int kTextOn = 119;
constexpr int kTextOff = 120;
constexpr int kTextManualHint = 903;
constexpr int kTextFirstType = 920;
// Types 0 to 2 have a text, 920 to 922; ProgramCellText leaves the cell of a higher type empty.
constexpr int kTypeTexts = 3;
// Shown for a pump without a dimmer and for a duration of 0.
QString Unknown() { return QStringLiteral("???"); }

// The last enumerator is the number of columns and sizes the width table, so new columns belong
// before it.
enum ProgramColumn { pcType, pcPump, pcRise, pcPeak, pcFall, pcMax, pcMin, kProgramColumns };

// The title row and eight records; a program with more records shows its first eight, as the grid
// neither grows nor scrolls.
constexpr int kProgramRows = 9;
constexpr int kProgramColumnWidths[kProgramColumns] = {38, 191, 58, 54, 51, 37, 35};
constexpr int kProgramRowHeight = 24;

// Pumps are marked A, B, C ...
QString PumpLetter(int pump) { return QString(QChar(u'A' + pump)); }

}  // namespace

TPumpDimmerPage::TPumpDimmerPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TPumpDimmerPage>()) {
  // Creates the widgets, so it has to run before anything below reaches through ui_.
  ui_->setupUi(this);
  ui_->PageControlDimmerPompa->SetTabsVisible(false);
  ui_->SpeedButtonManualePompa->setDefaultAction(ui_->ActionDimmerPompeManual);
  SetUpProgramGrid();
  ConnectControls();
}

// Defined here because destroying the unique_ptr needs the complete Ui class, which the generated
// header included above supplies.
TPumpDimmerPage::~TPumpDimmerPage() = default;

void TPumpDimmerPage::SetUpProgramGrid() {
  TStringGrid& grid = *ui_->StringGridDimmerPompe;
  grid.setColumnCount(kProgramColumns);
  grid.setRowCount(kProgramRows);
  grid.SetFixedRows(1);
  grid.SetFixedCols(0);
  grid.setSelectionMode(QAbstractItemView::SingleSelection);
  grid.setSelectionBehavior(QAbstractItemView::SelectItems);
  // The scroll bars can stay off because ScaleProgramGrid fixes the grid at the size of its whole
  // content.
  grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  grid.SetCellPainter([this](QPainter& painter, int col, int row, const QRect& rect, int state) {
    StringGridDimmerPompeDrawCell(painter, col, row, rect, state);
  });
  ScaleProgramGrid(1, 1);
}

// Scales the grid by w / b, where b must not be 0. Each product is formed before the division,
// which keeps the fraction: 24 * 5 / 4 is 30, while 5 / 4 taken first would leave 24.
void TPumpDimmerPage::ScaleProgramGrid(int w, int b) {
  TStringGrid& grid = *ui_->StringGridDimmerPompe;
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent) * w / b;
  const int rowHeight = kProgramRowHeight * w / b;
  grid.verticalHeader()->setMinimumSectionSize(rowHeight);
  grid.verticalHeader()->setDefaultSectionSize(rowHeight);
  int clientWidth = 0;
  for (int col = 0; col < kProgramColumns; ++col) {
    // The columns share out the width of a scroll bar between them: with an extent of 17 at scale
    // 1, each gives up 17 / 7 = 2 pixels and the first becomes 36 wide.
    const int width = kProgramColumnWidths[col] * w / b - scrollBar / kProgramColumns;
    grid.setColumnWidth(col, width);
    // The extra pixel is for the grid line beside each column; the height below allows for one
    // under each row in the same way.
    clientWidth += width + 1;
  }
  const int frame = 2 * grid.frameWidth();
  grid.setFixedSize(clientWidth + frame, (rowHeight + 1) * kProgramRows + frame);
}

void TPumpDimmerPage::ConnectControls() {
  // The signal also passes the previous item; the lambda takes just the new one, which is null
  // when the tree is emptied.
  connect(ui_->TreeViewDimmerPompa, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { TreeViewDimmerPompaChange(node); });
  connect(ui_->PageControlDimmerPompa, &QTabWidget::currentChanged, this, [this] {
    if (ui_->PageControlDimmerPompa->currentWidget() == ui_->TabDispositiviDimmerPompa) TabDispositiviDimmerPompaShow();
  });
  connect(ui_->EditNomeDimmerPompa, &QLineEdit::returnPressed, this, &TPumpDimmerPage::EditNomeDimmerPompaKeyPress);
  connect(ui_->EditNomePompaD, &QLineEdit::returnPressed, this, &TPumpDimmerPage::EditNomePompaDKeyPress);
  connect(ui_->ActionDimmerPompeManual, &QAction::triggered, this, &TPumpDimmerPage::ActionDimmerPompeManualExecute);
  connect(ui_->TabControlProgrammiPompeD, &QTabBar::currentChanged, this,
          &TPumpDimmerPage::TabControlProgrammiPompeDChange);
  // Lets eventFilter see the keys of the edit before the edit handles them.
  ui_->EditManualePompa->installEventFilter(this);
}

bool TPumpDimmerPage::eventFilter(QObject* watched, QEvent* event) {
  // The edit takes the key too: it moves the focus on.
  if (watched == ui_->EditManualePompa && event->type() == QEvent::KeyPress)
    EditManualePompaKeyDown(static_cast<QKeyEvent*>(event)->key());
  return TDevicePage::eventFilter(watched, event);
}

// The count comes from a table, so it is held between 0 and kMaxDimmedPumps; a larger stored
// number adds no further nodes or levels.
int TPumpDimmerPage::ListedPumps(int dimmer) {
  return std::clamp(ItemInt(Item(DataModule().Master, "DefinizioneDimmerPompe")->GetVectorField(dimmer, ModuleDefinition::kCount)), 0,
                    kMaxDimmedPumps);
}

// Gives the stored level of the selected pump, or nothing when no dimmer is selected, the whole
// dimmer is (-1), or the pump lies past the table. Callers test for a value before they use it as
// a level.
std::optional<int> TPumpDimmerPage::CurrentLevel() {
  const TNauriDataModule& module = DataModule();
  const int pump = module.SelectedDimmedPump;
  TMsBaseData* levels = Item(DataModule().DimmerPompe, "DimmerPompaManuale");
  if (!module.PumpDimmerSelected || pump < 0 || pump >= kMaxDimmedPumps || pump >= levels->GetDetectedDimensionX())
    return std::nullopt;
  return ItemInt(levels->GetVectorElement(pump));
}

// The argument is ignored: the page is offered whenever the installation has pump dimmers.
bool TPumpDimmerPage::IsOffered(int) const { return DataModule().HasPumpDimmers(); }

void TPumpDimmerPage::ActionDimmerPompeExecute() {
  TNauriDataModule& module = DataModule();
  QTreeWidget& tree = *ui_->TreeViewDimmerPompa;
  {
    const UpdatingGuard guard(*this);
    tree.clear();
    TMsBaseData* definitions = Item(DataModule().Master, "DefinizioneDimmerPompe");
    for (int dimmer = 0; dimmer < definitions->GetDetectedDimensionX(); ++dimmer) {
      const int address = ItemInt(definitions->GetVectorField(dimmer, ModuleDefinition::kAddress));
      // Skipped definitions leave no gap in the tree, so a node's position need not equal its
      // dimmer number. Each node therefore carries the number: if definition 0 is skipped, the
      // first node holds 1.
      if (!module.IsValidSlaveAddress(address)) continue;
      QTreeWidgetItem* node = qyl::forms::AddTreeNode(
          tree, nullptr, module.MakePumpDimmerLabel(module.GetElementName(address, 0), dimmer), dimmer);
      const int pumps = ListedPumps(dimmer);
      for (int pump = 0; pump < pumps; ++pump) {
        // Element 0 of an address is the dimmer's own name and the pumps follow: pump 0 is marked
        // A and named by element 1.
        qyl::forms::AddTreeNode(tree, node, qyl::forms::ElementLabel(PumpLetter(pump), module.GetElementName(address, pump + 1)),
                                pump);
      }
    }
  }
  // Making the first node current runs TreeViewDimmerPompaChange, which selects that dimmer and
  // fills the page.
  if (tree.topLevelItemCount() > 0) tree.setCurrentItem(tree.topLevelItem(0));
  // Set here as well because an empty tree has no node that would choose the tab.
  ui_->PageControlDimmerPompa->setCurrentWidget(ui_->TabDispositiviDimmerPompa);
  Host().SelectPageButton(kPageId);
}

// A top-level node stands for a dimmer and a child for one of its pumps, whose dimmer number is
// read from the parent. A null node, as after clearing the tree, changes nothing.
void TPumpDimmerPage::TreeViewDimmerPompaChange(QTreeWidgetItem* node) {
  if (!node) return;
  TNauriDataModule& module = DataModule();
  if (qyl::forms::NodeLevel(node) == 0) {
    module.SelectPumpDimmer(qyl::forms::NodeData(node));
    module.SelectDimmedPump(-1);
    ui_->PageControlDimmerPompa->setCurrentWidget(ui_->TabDispositiviDimmerPompa);
  } else {
    module.SelectPumpDimmer(qyl::forms::NodeData(node->parent()));
    module.SelectDimmedPump(qyl::forms::NodeData(node));
    ui_->PageControlDimmerPompa->setCurrentWidget(ui_->TabPompa);
  }
  // No particular program is asked for, so FillProgramTabs opens the first one.
  RefreshPumpDimmerPage(kNoProgram);
}

void TPumpDimmerPage::RefreshPumpDimmerPage(uint8_t program) {
  const UpdatingGuard guard(*this);
  const TNauriDataModule& module = DataModule();
  // Without live data the controls keep what they showed before.
  if (!DataModule().HasPumpDimmerLiveData(module.SelectedPumpDimmer)) return;
  if (module.SelectedDimmedPump < 0) {
    RefreshDimmer(program);
  } else {
    RefreshPump();
  }
}

void TPumpDimmerPage::RefreshDimmer(uint8_t program) {
  TNauriDataModule& module = DataModule();
  ui_->EditNomeDimmerPompa->setText(module.GetElementName(module.SelectedPumpDimmerAddress, 0));
  TMsBaseData* attributes = Item(DataModule().DimmerPompe, "AttributiDimmerPompe");
  // Limit 1 takes the highest and limit 2 the lowest percentage, the same order as in RefreshPump.
  ui_->EditManualePompa->SetLimit(1, attributes->GetField(PumpDimmerAttributes::kMaxPercentage));
  ui_->EditManualePompa->SetLimit(2, attributes->GetField(PumpDimmerAttributes::kMinPercentage));
  // Pumps past the dimmer's table have no level of their own.
  std::vector<int> levels;
  if (module.PumpDimmerSelected) {
    TMsBaseData* manual = Item(DataModule().DimmerPompe, "DimmerPompaManuale");
    const int count = std::min(ListedPumps(module.SelectedPumpDimmer), manual->GetDetectedDimensionX());
    for (int pump = 0; pump < count; ++pump) levels.push_back(ItemInt(manual->GetVectorElement(pump)));
  }
  if (const std::optional<int> common = CommonManualLevel(levels)) {
    ui_->EditManualeDimmerPompa->SetInt(*common);
  } else {
    ui_->EditManualeDimmerPompa->clear();
  }
  FillProgramTabs(program);
}

// Makes one tab per run of records with the same program number, so the records of a program must
// be adjacent. Records of programs 3, 3 and 5 give two tabs captioned 1 and 2 that carry 3 and 5.
void TPumpDimmerPage::FillProgramTabs(uint8_t program) {
  TNauriDataModule& module = DataModule();
  QTabBar& tabs = *ui_->TabControlProgrammiPompeD;
  qyl::forms::ClearTabs(tabs);
  const int used = module.CountDimmerPumpPrograms(-1);
  // Starts at -1 so that a first program numbered 0 still gets its tab.
  int previous = -1;
  for (int record = 0; record < used; ++record) {
    const int number = module.GetDimmerPumpProgramRecord(record)->Program;
    if (number == previous) continue;
    qyl::forms::AddRowTab(tabs, Members().FTextProgramTab + QString::number(tabs.count() + 1), number);
    previous = number;
  }
  const bool any = tabs.count() > 0;
  tabs.setVisible(any);
  ui_->PanelProgPompeD->setVisible(any);
  if (any) {
    // Keeps the requested program open while it exists and otherwise falls back to the first tab.
    const int shown = module.FindDimmerPumpProgram(program) == kNoProgram ? qyl::forms::TabRow(tabs, 0) : program;
    // Searches from the last tab down and stops at 0 at the latest, so the index is valid even
    // without a match.
    int index = tabs.count() - 1;
    while (index > 0 && qyl::forms::TabRow(tabs, index) != shown) --index;
    tabs.setCurrentIndex(index);
  }
  // Called directly because the tab bar signals nothing when the index stays the same, though the
  // records may have changed; with no tabs left this call empties the grid.
  TabControlProgrammiPompeDChange();
}

// Each row keeps its record in its first cell's object (-1: none), worked out here since cells are
// painted in any order.
void TPumpDimmerPage::TabControlProgrammiPompeDChange() {
  TNauriDataModule& module = DataModule();
  TStringGrid& grid = *ui_->StringGridDimmerPompe;
  const QTabBar& tabs = *ui_->TabControlProgrammiPompeD;
  const int program = qyl::forms::TabRow(tabs, tabs.currentIndex());
  // Without a tab to read from, kNoProgram stands in for the first record, and the loop then
  // blanks each row.
  const int first = program < 0 ? kNoProgram : module.FindDimmerPumpProgram(static_cast<uint8_t>(program));
  for (int row = 1; row < grid.rowCount(); ++row) {
    // Row 1 shows the program's first record: with first at 4, row 3 shows record 6.
    const int record = first + row - 1;
    const TDimmerPumpProgramRecord* found = first == kNoProgram ? nullptr : module.GetDimmerPumpProgramRecord(record);
    // The rows end where the next record is absent or belongs to another program.
    const bool shown = found && found->Program == program;
    grid.SetObjects(0, row, shown ? record : -1);
    for (int col = 0; col < kProgramColumns; ++col) grid.SetCells(col, row, shown ? ProgramCellText(record, col) : QString());
  }
  // Row colours depend on the record numbers as well as on the texts, so the whole grid is
  // repainted.
  grid.viewport()->update();
}

// The record must exist, as its pointer is used unchecked; TabControlProgrammiPompeDChange calls
// this just for records it has found.
QString TPumpDimmerPage::ProgramCellText(int record, int col) {
  TNauriDataModule& module = DataModule();
  const TDimmerPumpProgramRecord& r = *module.GetDimmerPumpProgramRecord(record);
  const auto duration = [](uint32_t seconds) { return seconds == 0 ? Unknown() : DurationText(seconds); };
  switch (col) {
    case pcType:
      return r.Type < kTypeTexts ? Text(kTextFirstType + r.Type) : QString();
    case pcPump: {
      TMsBaseData* definitions = Item(DataModule().Master, "DefinizioneDimmerPompe");
      if (r.Module >= definitions->GetDetectedDimensionX()) return Unknown();
      return module.GetElementName(ItemInt(definitions->GetVectorField(r.Module, ModuleDefinition::kAddress)),
                                   r.Pump + 1);
    }
    case pcRise:
      return duration(r.RiseEnd);
    case pcPeak:
      return duration(r.PeakEnd);
    case pcFall:
      return duration(r.FallEnd);
    case pcMax:
      return QString::number(r.MaxPercentage);
    case pcMin:
      return QString::number(r.MinPercentage);
    default:
      return {};
  }
}

// Readiness is asked for the whole program, so its rows turn ready or not together. A row without
// a record counts as ready, which keeps blank rows in the normal colour.
bool TPumpDimmerPage::IsProgramReady(int record) {
  TNauriDataModule& module = DataModule();
  if (record < 0 || record >= module.DimmerPumpProgramCapacity) return true;
  return module.AreDimmerPumpProgramPumpsReady(module.GetDimmerPumpProgramRecord(record)->Program) != 0;
}

void TPumpDimmerPage::StringGridDimmerPompeDrawCell(QPainter& painter, int col, int row, const QRect& rect,
                                                   int state) {
  using namespace qyl::forms;
  const TStringGrid& grid = *ui_->StringGridDimmerPompe;
  const QPalette& palette = grid.palette();
  const QColor gridColour = palette.color(QPalette::Base);
  const bool title = row == 0;
  // The title is settled first, since its object is not a record number.
  const bool ready = title || IsProgramReady(grid.Objects(0, row));
  const TGridRect selection = grid.Selection();
  // The grid selects single cells, but a row is highlighted across its full width, so just the row
  // range is compared.
  const bool selected = !title && selection.Top >= 0 && row >= selection.Top && row <= selection.Bottom;
  QColor text = Qt::black;
  QColor fill = gridColour;
  // Unselected rows are plain, or maroon when not ready. A selected row is navy or red while the
  // grid has the focus, and inactive grey or maroon without it.
  if (!selected) {
    if (title) {
      fill = ToQColor(clTeal);
    } else if (!ready) {
      fill = ToQColor(clMaroon);
      text = gridColour;
    }
  } else if (grid.hasFocus()) {
    text = gridColour;
    fill = ToQColor(ready ? clNavy : clRed);
  } else {
    text = ready ? palette.color(QPalette::Text) : gridColour;
    fill = ready ? ToQColor(clInactiveCaption, palette) : ToQColor(clMaroon);
  }
  painter.fillRect(rect, fill);
  if (selected && !(state & gdFocused)) {
    painter.setPen(Qt::black);
    // One pixel less each way keeps the outline inside the cell, because drawRect draws its right
    // and bottom edges just outside the given size.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  }
  // Set again here because the frame may have left the pen black.
  painter.setPen(Readable(text, fill));
  painter.drawText(rect, Qt::AlignCenter, grid.Cells(col, row));
}

void TPumpDimmerPage::RefreshPump() {
  TNauriDataModule& module = DataModule();
  ui_->EditNomePompaD->setText(module.GetElementName(module.SelectedPumpDimmerAddress, module.SelectedDimmedPump + 1));
  const std::optional<int> level = CurrentLevel();
  // The manual panel needs both a stored level and an online dimmer; otherwise just the name is
  // refreshed.
  const bool shown = level && module.IsSelectedPumpDimmerOnline();
  ui_->LabelManualePompa->setVisible(shown);
  ui_->PanelManualPompa->setVisible(shown);
  if (!shown) return;
  TMsBaseData* attributes = Item(DataModule().DimmerPompe, "AttributiDimmerPompe");
  ui_->EditManualePompa->SetLimit(1, attributes->GetField(PumpDimmerAttributes::kMaxPercentage));
  ui_->EditManualePompa->SetLimit(2, attributes->GetField(PumpDimmerAttributes::kMinPercentage));
  ShowManualControls(*level >= 1 && *level <= kHighestManualLevel, *level);
  UpdatePumpManualAction();
}

// A level of 0 is manual, but the percentage is shown only from 1.
void TPumpDimmerPage::ShowManualControls(bool shown, int level) {
  TNumericEditEx& edit = *ui_->EditManualePompa;
  if (shown) {
    edit.SetInt(level);
  } else {
    // The value goes to 0 first and the text is cleared afterwards, as the other order would put a
    // 0 back on display.
    edit.SetInt(0);
    edit.clear();
  }
  for (QWidget* control : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(ui_->LabelDimmerPompaPercentuale),
                           static_cast<QWidget*>(ui_->LabelManualePercentualePompa)})
    control->setVisible(shown);
}

void TPumpDimmerPage::ShowManualAction(bool manual) {
  QAction& action = *ui_->ActionDimmerPompeManual;
  action.setChecked(manual);
  action.setText(Text(manual ? kTextOn : kTextOff));
  qyl::forms::SetHint(&action, action.text() + QLatin1Char('|') + Text(kTextManualHint));
}

void TPumpDimmerPage::UpdatePumpManualAction() {
  // With no pump selected the current node is selected again. If it is a pump node, this method is
  // reached once more with a pump of 0 or higher, so the detour ends there.
  if (DataModule().SelectedDimmedPump < 0) {
    TreeViewDimmerPompaChange(ui_->TreeViewDimmerPompa->currentItem());
    return;
  }
  const std::optional<int> level = CurrentLevel();
  ShowManualAction(level && IsManualLevel(*level));
}

void TPumpDimmerPage::ActionDimmerPompeManualExecute() {
  // A refresh in progress must not write a level.
  if (Updating()) return;
  const std::optional<int> level = CurrentLevel();
  if (!level) {
    // There is no level to switch, so the action is put back to off.
    ShowManualAction(false);
    return;
  }
  const int pump = DataModule().SelectedDimmedPump;
  TMsBaseData* levels = Item(DataModule().DimmerPompe, "DimmerPompaManuale");
  // The state before the click; the branches below switch to the opposite one.
  const bool manual = IsManualLevel(*level);
  // Delayed so that the element goes out in one write, when it ends.
  levels->SetDelayedWrite(true);
  if (manual) {
    ShowManualControls(false, 0);
    levels->SetVectorElement(pump, kAutomaticLevel);
  } else {
    const int highest = ItemInt(Item(DataModule().DimmerPompe, "AttributiDimmerPompe")->GetField(PumpDimmerAttributes::kMaxPercentage));
    ShowManualControls(true, highest);
    // The level is read back from the edit, so the table receives the value the edit holds after
    // ShowManualControls has set it. That call therefore has to come first.
    levels->SetVectorElement(pump, ui_->EditManualePompa->GetInt());
  }
  // Shows the new state from the old one, without reading the table again.
  ShowManualAction(!manual);
  levels->SetDelayedWrite(false);
}

// Stores only over a manual level within the dimmer's limits; an automatic pump stores nothing.
void TPumpDimmerPage::EditManualePompaKeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  const std::optional<int> level = CurrentLevel();
  TMsBaseData* attributes = Item(DataModule().DimmerPompe, "AttributiDimmerPompe");
  if (!level || !IsManualLevel(*level) ||
      *level < ItemInt(attributes->GetField(PumpDimmerAttributes::kMinPercentage)) ||
      *level > ItemInt(attributes->GetField(PumpDimmerAttributes::kMaxPercentage)))
    return;
  TNumericEditEx& edit = *ui_->EditManualePompa;
  // The event filter runs before the edit sees Return, so typed text may still be pending; without
  // this step GetInt could give the earlier value.
  if (edit.TextPending()) edit.AcquireValue();
  Item(DataModule().DimmerPompe, "DimmerPompaManuale")
      ->SetVectorElement(DataModule().SelectedDimmedPump, edit.GetInt());
}

void TPumpDimmerPage::EditNomeDimmerPompaKeyPress() {
  TNauriDataModule& module = DataModule();
  const int address = module.SelectedPumpDimmerAddress;
  // The name is stored first, because the node's label is then built from what the data module
  // returns for it.
  module.SetElementName(address, 0, ui_->EditNomeDimmerPompa->text());
  if (QTreeWidgetItem* node = ui_->TreeViewDimmerPompa->currentItem())
    node->setText(0, module.MakePumpDimmerLabel(module.GetElementName(address, 0), module.SelectedPumpDimmer));
  ui_->EditNomeDimmerPompa->selectAll();
}

void TPumpDimmerPage::EditNomePompaDKeyPress() {
  TNauriDataModule& module = DataModule();
  const int pump = module.SelectedDimmedPump;
  module.SetElementName(module.SelectedPumpDimmerAddress, pump + 1, ui_->EditNomePompaD->text());
  const QString letter = PumpLetter(pump);
  // Read back after storing; if the name is empty the node shows the bare letter, such as B for
  // pump 1.
  const QString name = module.GetElementName(module.SelectedPumpDimmerAddress, pump + 1);
  if (QTreeWidgetItem* node = ui_->TreeViewDimmerPompa->currentItem())
    node->setText(0, name.isEmpty() ? letter : qyl::forms::ElementLabel(letter, name));
  ui_->EditNomePompaD->selectAll();
}
