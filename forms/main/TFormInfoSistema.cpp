/*
 * Fills a grid once, in the constructor, so it is a snapshot of the devices at that moment.
 * AddDeviceRows walks the device instances of each family and finds their names by matching the
 * bus address against the definition tables of the main unit. AddRow appends at nextRow_ and lets
 * the grid grow. The grid's size is fitted last, when the number of rows is final.
 */
#include "forms/main/TFormInfoSistema.h"

#include <QHeaderView>
#include <vector>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/dialogs/CentreOnScreen.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "forms/main/GridSize.h"
#include "texts/TextSource.h"
#include "ui_TFormInfoSistema.h"

namespace {

// The values are the numbers handed to qyl::Text, so they must stay equal to the text table's.
enum InfoText {
  txOk = 183,
  txCaption = 363,
  txFirmwareVersion = 364,
  txHardwareCode = 365,
  txMainUnit = 367,
  txEthernetModule = 500,
  txSmsModule = 585,
  txBusAddress = 1050,
};
// The number of widths also sets the number of columns; AddRow fills columns 0 to 3.
constexpr int kColumnWidths[] = {200, 150, 150, 150};
constexpr int kRowHeight = 24;
constexpr int kRowsShown = 16;

int Field(TMsBaseData* table, int row, int field) { return static_cast<int>(table->GetVectorField(row, field)); }

// Empty slots are left out, so callers may dereference every pointer they get. The vector does not
// own the properties.
std::vector<const TDeviceProperties*> Instances(const TMsDevice* device) {
  std::vector<const TDeviceProperties*> found;
  for (int i = 0; i < device->GetDeviceCount(); ++i)
    if (const TDeviceProperties* properties = device->GetDeviceInstance(i)) found.push_back(properties);
  return found;
}

}  // namespace

TFormInfoSistema::TFormInfoSistema(TNauriDataModule& dataModule, QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TFormInfoSistema>()), dataModule_(dataModule) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(qyl::Text(txCaption));
  ui_->ButtonOk->setText(qyl::Text(txOk));
  connect(ui_->ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  TStringGrid& grid = *ui_->StringGridInfo;
  grid.setColumnCount(int(std::size(kColumnWidths)));
  for (int col = 0; col < grid.columnCount(); ++col) grid.setColumnWidth(col, kColumnWidths[col]);
  grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
  // Row 0 holds the headings. Row 1 is there from the start and stays blank when no device is
  // added.
  grid.setRowCount(2);
  grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid.SetCells(1, 0, qyl::Text(txFirmwareVersion));
  grid.SetCells(2, 0, qyl::Text(txHardwareCode));
  grid.SetCells(3, 0, qyl::Text(txBusAddress));
  if (dataModule_.IsConnected()) AddDeviceRows();
  qyl::forms::FitGridRows(grid, kRowsShown);
}

TFormInfoSistema::~TFormInfoSistema() = default;

void TFormInfoSistema::AddDeviceRows() {
  TNauriDataModule& module = dataModule_;
  for (const TDeviceProperties* device : Instances(module.Master)) AddRow(qyl::Text(txMainUnit), *device);

  TMsBaseData* units = FindItem(*module.Master, "DefinizioneCiabatte");
  // A power unit gets a single row: the search stops at the first definition row with its address.
  // A device without a definition row is left out.
  for (const TDeviceProperties* device : Instances(module.Ciabatta)) {
    for (int i = 0; i < units->GetDetectedDimensionX(); ++i) {
      if (int(module.GetPowerUnitDefinition(i, 0)) != device->Address) continue;
      AddRow(module.MakePowerUnitLabel(module.GetElementName(device->Address, 0), i), *device);
      break;
    }
  }
  TMsBaseData* sensors = FindItem(*module.Master, "DefinizioneSensori");
  // There is no break here: a module whose address stands in definition rows 2 and 3 is listed
  // twice, each time with the name of that row's probe.
  for (const TDeviceProperties* device : Instances(module.Sensore))
    for (int i = 0; i < sensors->GetDetectedDimensionX(); ++i)
      if (Field(sensors, i, SensorDefinition::kAddress) == device->Address) {
        const int probe = Field(sensors, i, SensorDefinition::kProbe);
        AddRow(module.MakeSensorLabel(module.GetElementName(device->Address, probe), i), *device);
      }

  // This table describes a single module, so one address is read before the loop and instances at
  // other addresses are skipped.
  const int ethernet = int(FindItem(*module.Master, "DefinizioneModuloEthernet")->GetField(ModuleDefinition::kAddress));
  for (const TDeviceProperties* device : Instances(module.ModuloEthernet))
    if (device->Address == ethernet) AddRow(qyl::Text(txEthernetModule), *device);

  // As with the sensors, each matching definition row gives its own line.
  TMsBaseData* pumps = FindItem(*module.Master, "DefinizionePompe");
  for (const TDeviceProperties* device : Instances(module.Pompa))
    for (int i = 0; i < pumps->GetDetectedDimensionX(); ++i)
      if (Field(pumps, i, ModuleDefinition::kAddress) == device->Address)
        AddRow(module.MakePumpModuleLabel(module.GetElementName(device->Address, 0), i), *device);

  const int sms = int(FindItem(*module.Master, "DefinizioneModuloSMS")->GetField(ModuleDefinition::kAddress));
  for (const TDeviceProperties* device : Instances(module.ModuloSMS))
    if (device->Address == sms) AddRow(qyl::Text(txSmsModule), *device);
}

void TFormInfoSistema::AddRow(const QString& name, const TDeviceProperties& device) {
  TStringGrid& grid = *ui_->StringGridInfo;
  // With the initial 2 rows the first device uses row 1 without growth; the second finds nextRow_
  // at 2 and makes the count 3.
  if (nextRow_ >= grid.rowCount()) grid.setRowCount(nextRow_ + 1);
  grid.SetCells(0, nextRow_, name);
  // The parts are joined as plain numbers: 2 and 5 give 2.5, 2 and 10 give 2.10.
  grid.SetCells(1, nextRow_, QStringLiteral("%1.%2").arg(device.VersionHi).arg(device.VersionLo));
  grid.SetCells(2, nextRow_, QString::number(device.HardwareCode));
  grid.SetCells(3, nextRow_, QString::number(device.Address));
  ++nextRow_;
}

void TFormInfoSistema::showEvent(QShowEvent* event) {
  qyl::datamodule::CentreOnScreen(*this);
  QDialog::showEvent(event);
}
