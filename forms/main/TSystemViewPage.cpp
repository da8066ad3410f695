/*
 * Builds the system view from the main unit's definition tables and then keeps its cells and boxes
 * current. A rebuild walks the devices by moving the data module's selection, and stores each
 * device's index in column 0 of its row and a state code in the other cells. The Show methods take
 * the device currently selected, find its row or box by that index and store the new value. The
 * draw handlers later read the stored codes back, so painting an output or dimmer cell does not
 * ask the main unit.
 */
#include "forms/main/TSystemViewPage.h"

#include <algorithm>

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include "codepage/CodePage.h"
#include "data/TBaseTransformation.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/LiveState.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/common/Contrast.h"
#include "forms/common/NumberFormat.h"
#include "forms/common/TColor.h"
#include "forms/common/TImageList.h"
#include "forms/common/TPageControl.h"
#include "tag/Tag.h"
#include "forms/main/GridSize.h"
#include "forms/main/OutputStates.h"
#include "forms/main/StateGridCells.h"
#include "translator/TTranslator.h"
#include "ui_TSystemViewPage.h"

using qyl::forms::ToQColor;

namespace {

enum ViewText { txOutputName = 359 };
constexpr int kNameColumnWidth = 130;
constexpr int kOutputColumnWidth = 38;
constexpr int kOutputRowHeight = 38;
constexpr int kDeviceColumnWidth = 60;
constexpr int kDeviceRowHeight = 24;
constexpr int kPowerUnitRowsShown = 9;
constexpr int kDeviceRowsShown = 4;
// Fills the output cells until ShowStates brings the first real code; the pump and dimmer cells
// start at 0 instead.
constexpr int kNoStateYet = -1;
constexpr int kSensorTypes = 8;  // types from this one on get no value box
constexpr int kValueBoxWidth = 80;
constexpr int kValuePrecision = 5;
constexpr qyl::forms::TColor kSensorNameColour = qyl::forms::clAqua;

// Makes a display-only grid: nothing can be selected or focused. The first column holds names and
// the others share one width, so the outputs' grid takes 130 + 8 * 38 = 434 pixels for its
// columns. The fixed size policy keeps the layout from stretching it.
void SetUpGrid(TStringGrid& grid, int columns, int nameWidth, int cellWidth, int rowHeight) {
  grid.setColumnCount(columns);
  grid.setColumnWidth(0, nameWidth);
  for (int col = 1; col < columns; ++col) grid.setColumnWidth(col, cellWidth);
  grid.verticalHeader()->setDefaultSectionSize(rowHeight);
  grid.verticalHeader()->setMinimumSectionSize(rowHeight);
  grid.SetFixedColor(ToQColor(qyl::forms::clTeal));
  grid.setSelectionMode(QAbstractItemView::NoSelection);
  grid.setFocusPolicy(Qt::NoFocus);
  grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// An empty grid of a header row and one row, the header cells numbered from 1.
void ResetGrid(TStringGrid& grid) {
  grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Going through zero rows drops the old rows; setting two rows directly would keep the first two
  // with their contents.
  grid.setRowCount(0);
  grid.setRowCount(2);
  for (int col = 1; col < grid.columnCount(); ++col) grid.SetCells(col, 0, QString::number(col));
}

// Writes a device's row from row 1 on, growing the grid when the row is past its end.
void PutDeviceRow(TStringGrid& grid, int row, const QString& name, int device, int dataObject) {
  // The first device uses the empty row 1 that ResetGrid left; the second, at row 2, makes the
  // grid three rows high.
  if (row >= grid.rowCount()) grid.setRowCount(row + 1);
  grid.SetCells(0, row, name);
  // This index is the key by which ShowStates and the hint handlers find the device, since the row
  // number need not match it.
  grid.SetObjects(0, row, device);
  for (int col = 1; col < grid.columnCount(); ++col) grid.SetObjects(col, row, dataObject);
}

}  // namespace

// A device kind of the pump and dimmer grids: its definition table and the data module's
// selection of one of its rows.
struct TSystemViewPage::TDeviceGrid {
  TStringGrid* grid;
  QWidget* label;
  // The name under which FindItem looks up the table; its detected X dimension gives the number of
  // devices to walk.
  const char* definition;
  bool (TNauriDataModule::*present)();
  // Has to run before address and name are read, as both refer to the selected device.
  void (TNauriDataModule::*select)(int row);
  int TNauriDataModule::*address;
  QString (TNauriDataModule::*name)();
};

// Moves the window's grids into this page and the designed panels onto their sheets, then sets up
// the four grids. The column counts include the name column: 8 outputs, 3 pumps, 3 light-dimmer
// channels and 4 pump-dimmer channels.
TSystemViewPage::TSystemViewPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place, TPageControl& grids)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TSystemViewPage>()) {
  ui_->setupUi(this);
  ui_->LayoutSystemViewPage->insertWidget(0, &grids);
  const std::pair<const char*, QWidget*> panels[] = {{"TabUDPDosimetriche", ui_->PanelUnita},
                                                     {"TabPercentuali", ui_->PanelPercentuali}};
  for (const auto& [sheetName, panel] : panels) {
    // The sheets are found by object name, so renaming one in the window's form breaks this
    // lookup. Adding the panel to the layout also makes the sheet its parent.
    auto* layout = new QVBoxLayout(grids.findChild<QWidget*>(QString::fromLatin1(sheetName)));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
  }
  // Keeps the sensor rows together at the top when there are too few to fill the column.
  ui_->LayoutSensori->setAlignment(Qt::AlignTop);
  SetUpGrid(*ui_->StringGridStatoUP, 9, kNameColumnWidth, kOutputColumnWidth, kOutputRowHeight);
  SetUpGrid(*ui_->StringGridStatoPompe, 4, kNameColumnWidth, kDeviceColumnWidth, kDeviceRowHeight);
  SetUpGrid(*ui_->StringGridStatoDimmerLuce, 4, kNameColumnWidth, kDeviceColumnWidth, kDeviceRowHeight);
  SetUpGrid(*ui_->StringGridStatoDimmerPompe, 5, kNameColumnWidth, kDeviceColumnWidth, kDeviceRowHeight);
  TStringGrid& units = *ui_->StringGridStatoUP;
  units.SetCellPainter([this](QPainter& painter, int col, int row, const QRect& rect, int state) {
    StringGridStatoUPDrawCell(painter, col, row, rect, state);
  });
  // Mouse events of an item view arrive at its viewport, so tracking and the filter belong there.
  // Without tracking, moves would come only while a button is held.
  units.viewport()->setMouseTracking(true);
  units.viewport()->installEventFilter(this);
  for (TStringGrid* dimmers : {ui_->StringGridStatoDimmerLuce, ui_->StringGridStatoDimmerPompe}) {
    // Both dimmer grids share one draw handler, so the grid is captured and passed along.
    dimmers->SetCellPainter([this, dimmers](QPainter& painter, int col, int row, const QRect& rect, int state) {
      StringGridStatoDimmerLuceDrawCell(*dimmers, painter, col, row, rect, state);
    });
    dimmers->viewport()->setMouseTracking(true);
    dimmers->viewport()->installEventFilter(this);
  }
  TStringGrid& pumps = *ui_->StringGridStatoPompe;
  pumps.SetCellPainter([this](QPainter& painter, int col, int row, const QRect& rect, int state) {
    StringGridStatoPompeDrawCell(painter, col, row, rect, state);
  });
  pumps.viewport()->setMouseTracking(true);
  pumps.viewport()->installEventFilter(this);
  // Gives the grids their headers and height before any system has been read.
  for (TStringGrid* grid : {&units, ui_->StringGridStatoPompe, ui_->StringGridStatoDimmerLuce, ui_->StringGridStatoDimmerPompe}) {
    ResetGrid(*grid);
    qyl::forms::FitGridRows(*grid, grid == &units ? kPowerUnitRowsShown : kDeviceRowsShown);
  }
}

TSystemViewPage::~TSystemViewPage() = default;

bool TSystemViewPage::IsShown() const {
  return DataModule().IsConnected() && IsSheetCurrent();
}

void TSystemViewPage::Open(int) {
  // Done before the rebuild, because FillSensorColumn deletes the boxes that ShowSensorValue may
  // have set blinking.
  Members().ClearBlinkList(TBlinkEntry::Control);
  ActionVisualizzazioneExecute();
}

void TSystemViewPage::ActionVisualizzazioneExecute() {
  // Held until the end of the method, so it covers all the fills below.
  UpdatingGuard guard(*this);
  FillPowerUnits();
  FillSensorColumn();
  const TDeviceGrid kinds[] = {
      {ui_->StringGridStatoPompe, ui_->LabelPompe, "DefinizionePompe", &TNauriDataModule::HasPumpModules,
       &TNauriDataModule::SelectPumpModule, &TNauriDataModule::SelectedPumpModuleAddress,
       &TNauriDataModule::GetSelectedPumpModuleName},
      {ui_->StringGridStatoDimmerLuce, ui_->LabelDimmerLuce, "DefinizioneDimmerLuce", &TNauriDataModule::HasLightDimmers,
       &TNauriDataModule::SelectLightDimmer, &TNauriDataModule::SelectedLightDimmerAddress,
       &TNauriDataModule::GetSelectedLightDimmerName},
      {ui_->StringGridStatoDimmerPompe, ui_->LabelDimmerPompe, "DefinizioneDimmerPompe", &TNauriDataModule::HasPumpDimmers,
       &TNauriDataModule::SelectPumpDimmer, &TNauriDataModule::SelectedPumpDimmerAddress,
       &TNauriDataModule::GetSelectedPumpDimmerName},
  };
  for (const TDeviceGrid& kind : kinds) FillDeviceGrid(kind);
}

// One row per power unit at a valid address, every output without a state yet.
void TSystemViewPage::FillPowerUnits() {
  TNauriDataModule& module = DataModule();
  TStringGrid& grid = *ui_->StringGridStatoUP;
  ResetGrid(grid);
  const int units = FindItem(*module.Master, "DefinizioneCiabatte")->GetDetectedDimensionX();
  int row = 1;
  for (int i = 0; i < units; ++i) {
    module.SelectPowerUnit(i);
    // A skipped unit takes no row. If unit 1 of units 0 to 2 has no valid address, rows 1 and 2
    // carry the indexes 0 and 2.
    if (!module.IsValidSlaveAddress(module.SelectedPowerUnitAddress)) continue;
    PutDeviceRow(grid, row++, module.GetSelectedPowerUnitName(), i, kNoStateYet);
  }
  qyl::forms::FitGridRows(grid, kPowerUnitRowsShown);
}

// Fills one grid through the member pointers of its kind, so that pumps and both dimmer kinds
// share the same walk. A kind that is absent has its grid and label hidden and its old rows left
// alone.
void TSystemViewPage::FillDeviceGrid(const TDeviceGrid& kind) {
  TNauriDataModule& module = DataModule();
  TMsBaseData* definition = FindItem(*module.Master, kind.definition);
  // The data module is asked for devices only when the table is defined.
  const bool present = definition->GetDefined() && (module.*kind.present)();
  kind.label->setVisible(present);
  kind.grid->setVisible(present);
  if (!present) return;
  ResetGrid(*kind.grid);
  int row = 1;
  for (int i = 0; i < definition->GetDetectedDimensionX(); ++i) {
    (module.*kind.select)(i);
    if (!module.IsValidSlaveAddress(module.*kind.address)) continue;
    PutDeviceRow(*kind.grid, row++, (module.*kind.name)(), i, 0);
  }
  qyl::forms::FitGridRows(*kind.grid, kDeviceRowsShown);
}

// A name and a value box per sensor at a valid address whose type has a value to show.
void TSystemViewPage::FillSensorColumn() {
  QGridLayout& layout = *ui_->LayoutSensori;
  // Items are taken from the end until the layout is empty, when takeAt(-1) returns null and ends
  // the loop. Deleting a layout item does not delete its widget, so the widget goes first.
  // Immediate deletion also means SensorBox cannot find a box of the previous build.
  while (QLayoutItem* item = layout.takeAt(layout.count() - 1)) {
    delete item->widget();
    delete item;
  }
  TNauriDataModule& module = DataModule();
  const int sensors = FindItem(*module.Master, "DefinizioneSensori")->GetDetectedDimensionX();
  QWidget* contents = ui_->ScrollBoxSensoriContents;
  const QColor nameColour =
      qyl::forms::Readable(ToQColor(kSensorNameColour), contents->palette().color(contents->backgroundRole()));
  int row = 0;
  for (int i = 0; i < sensors; ++i) {
    module.SelectSensor(i);
    // A sensor skipped here has no box, and ShowSensorValue ignores its values for that reason.
    if (!module.IsValidSlaveAddress(module.SelectedSensorAddress) || module.SelectedSensorType >= kSensorTypes) continue;
    auto* name = new QLabel(module.GetSelectedSensorName(), contents);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name->setFont(ui_->LabelSensori->font());
    QPalette namePalette = name->palette();
    namePalette.setColor(QPalette::WindowText, nameColour);
    name->setPalette(namePalette);
    // SensorBox searches all labels by tag; a negative tag keeps a name from being taken for a
    // sensor's box, as indexes start at 0.
    qyl::forms::SetTag(name, kSensorLabelTag);
    // The question mark stands until the sensor's first value arrives.
    auto* box = new QLabel(QStringLiteral("?"), contents);
    box->setFixedWidth(kValueBoxWidth);
    box->setAlignment(Qt::AlignCenter);
    box->setFrameShape(QFrame::Box);
    box->setFont(ui_->LabelSensori->font());
    // A label does not paint its own window colour by default, so the type's colour would not show
    // without this.
    box->setAutoFillBackground(true);
    QPalette boxPalette = box->palette();
    boxPalette.setColor(QPalette::Window, ToQColor(SensorTypeColor(module.SelectedSensorType), boxPalette));
    box->setPalette(boxPalette);
    // The sensor's index, not its row in the layout: the two differ once a sensor has been
    // skipped.
    qyl::forms::SetTag(box, i);
    layout.addWidget(name, row, 0);
    layout.addWidget(box, row, 1);
    ++row;
  }
}

QLabel* TSystemViewPage::SensorBox(int sensor) const {
  for (QLabel* box : ui_->ScrollBoxSensoriContents->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (qyl::forms::Tag(box) == sensor) return box;
  return nullptr;
}

// The value belongs to the sensor selected in the data module, so the caller must select it first.
// A value below the lowest valid one shows a question mark and the unit, a digital sensor shows
// its state text without a unit, and the others show a transformed number with the unit.
void TSystemViewPage::ShowSensorValue(int raw, bool alarm, bool locked) {
  if (!IsShown()) return;
  TNauriDataModule& module = DataModule();
  QLabel* box = SensorBox(module.SelectedSensor);
  if (!box) return;
  const int codePage = module.Translator->CodePage();
  const QString unit = qyl::DecodeCodePage(module.SelectedSensorUnitText, codePage);
  bool blinking = alarm || locked;
  if (raw < kLowestSensorValue) {
    box->setText(QStringLiteral("? ") + unit);
    // An unusable value blinks even when there is neither an alarm nor a lock.
    blinking = true;
  } else if (module.IsDigitalSensorSelected()) {
    box->setText(qyl::DecodeCodePage(module.GetDigitalStateText(raw), codePage));
  } else {
    // Starts as the raw value, so that value is defined even if Transform leaves it untouched.
    double value = raw;
    module.SelectedSensorTransformation->Transform(raw, &value);
    box->setText(qyl::forms::FormatFixed(value, kValuePrecision, int(module.GetSensorLimit(qyl::datamodule::slDecimals))) +
                 QLatin1Char(' ') + unit);
  }
  // A value longer than the box's usual width widens it rather than showing cut.
  box->setFixedWidth(std::max(kValueBoxWidth, box->sizeHint().width()));
  // Called with false as well, which is how a box stops blinking once its value is normal again.
  Host().SetControlBlinking(box, blinking);
}

void TSystemViewPage::ShowOutputStates(const int* codes, int count) {
  if (IsShown()) ShowStates(*ui_->StringGridStatoUP, DataModule().SelectedPowerUnit, codes, count);
}

void TSystemViewPage::ShowPumpStates(const int* codes, int count) {
  if (IsShown()) ShowStates(*ui_->StringGridStatoPompe, DataModule().SelectedPumpModule, codes, count);
}

// The device's rows take the codes that changed, cell by cell; columns past `count` keep theirs.
void TSystemViewPage::ShowStates(TStringGrid& grid, int device, const int* codes, int count) {
  for (int row = 1; row < grid.rowCount(); ++row) {
    if (grid.Objects(0, row) != device) continue;
    // Column 1 takes codes[0]. With a count of 3 in the outputs' grid, columns 1 to 3 are updated
    // and 4 to 8 stay as they are.
    for (int col = 1; col < grid.columnCount() && col <= count; ++col) {
      // An unchanged code is skipped, so a refresh without changes requests no repaint here.
      if (grid.Objects(col, row) == codes[col - 1]) continue;
      grid.SetObjects(col, row, codes[col - 1]);
      grid.viewport()->update(grid.visualRect(grid.model()->index(row, col)));
    }
  }
}

// Reads the code from the data module, not from the grid cell.
QString TSystemViewPage::OutputStateDescription(int powerUnit, int output) {
  return DescribeOutputState(DataModule().GetOutputStateCode(powerUnit, output), [this](int id) { return Text(id); });
}

void TSystemViewPage::StringGridStatoUPDrawCell(QPainter& painter, int col, int row, const QRect& rect, int state) {
  const TStringGrid& grid = *ui_->StringGridStatoUP;
  if (state & gdFixed) return qyl::forms::DrawFixedStateCell(painter, grid, rect, col, row);
  const int code = grid.Objects(col, row);
  // A code without a picture gives a plain grey cell. For the others the background depends on the
  // on flag in the code, not on the picture chosen.
  const int icon = StateCodeIcon(code);
  if (icon == kNoStateIcon) {
    painter.fillRect(rect, ToQColor(qyl::forms::cl3DLight, grid.palette()));
  } else {
    painter.fillRect(rect, ToQColor(code & kOutputOnFlag ? qyl::forms::clBlue : qyl::forms::clWhite));
    qyl::forms::DrawCentredPicture(painter, Host().BigImages(), rect, icon);
  }
  // Drawn last so that the text lies over the background and picture.
  qyl::forms::DrawStateCellText(painter, grid, rect, col, row);
}

// The hint over an output's cell: its name, then its state; none over a header or an output
// without a name.
void TSystemViewPage::StringGridStatoUPMouseMove(int x, int y) {
  TNauriDataModule& module = DataModule();
  if (!module.IsConnected()) return;
  TStringGrid& grid = *ui_->StringGridStatoUP;
  const QModelIndex cell = grid.indexAt(QPoint(x, y));
  // Away from any cell, indexAt gives row and column -1, which leaves the hint empty.
  const int row = cell.row();
  const int col = cell.column();
  QString hint;
  if (row > 0 && col > 0) {
    const int unit = grid.Objects(0, row);
    // Element names count from 1 and outputs from 0: over column 3 the name is that of element 3
    // and the state that of output 2.
    const QString name = module.GetElementName(int(module.GetPowerUnitDefinition(unit, 0)), col);
    if (!name.isEmpty()) {
      hint = (Text(txOutputName) + QStringLiteral(": ") + name + QLatin1Char('\n') + OutputStateDescription(unit, col - 1))
                 .trimmed();
    }
  }
  // Called with an empty hint too, so that leaving a named output takes the old hint away.
  qyl::forms::ShowStateCellHint(grid, outputHintCell_, row, col, hint, QPoint(x, y));
}

// Sends mouse moves over the four viewports to the matching hint handler. Moves are not consumed
// and still reach the base class, while tooltip events stop here.
bool TSystemViewPage::eventFilter(QObject* watched, QEvent* event) {
  for (TStringGrid* grid : {ui_->StringGridStatoUP, ui_->StringGridStatoPompe, ui_->StringGridStatoDimmerLuce,
                            ui_->StringGridStatoDimmerPompe}) {
    if (watched != grid->viewport()) continue;
    if (event->type() == QEvent::MouseMove) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      if (grid == ui_->StringGridStatoUP)
        StringGridStatoUPMouseMove(at.x(), at.y());
      else if (grid == ui_->StringGridStatoPompe)
        StringGridStatoPompeMouseMove(at.x(), at.y());
      else
        StringGridStatoDimmerLuceMouseMove(*grid, at.x(), at.y());
    } else if (event->type() == QEvent::ToolTip) {
      return true;  // the hint is shown from the mouse moves
    }
  }
  return TDevicePage::eventFilter(watched, event);
}
