// The current power unit, pump module, light dimmer and pump dimmer with their elements, their
// display names and the default labels of every device kind.
#include "datamodule/DataModuleTexts.h"
#include "datamodule/ItemCatalogue.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "translator/TTranslator.h"

namespace {

// An unnamed element is stored under this name. The comparison is exact: an empty name is not
// equal to it, so MakeLabel still appends " - " after the number for an empty name.
const QString kDefaultName = QStringLiteral("-");

}  // namespace

// The unit of a row inside its table: index and address always, the bus instance and element 0
// when the device is on the bus.
void TNauriDataModule::SelectUnit(int row, int address, TMsDevice* device, int& index, int& addressMember, int& element,
                                  bool& selected) {
  // Cleared before the device is asked, so a unit that does not answer ends up unselected even
  // though index and address already name its row.
  selected = false;
  index = row;
  addressMember = address;
  if (device->SelectIfValidAddress(address)) {
    selected = true;
    // Written only on success: when the address is not valid, the element keeps the value it had
    // for the unit chosen before.
    element = 0;
  }
}

// A unit whose definition row holds its address in field 1.
void TNauriDataModule::SelectModuleRow(const char* definition, int row, TMsDevice* device, int& index, int& address,
                                       int& element, bool& selected) {
  TMsBaseData* table = FindItem(*Master, definition);
  // A row outside the table returns before any member is touched, so the earlier unit stays
  // selected. That differs from a row whose address is not on the bus, which does move index and
  // address.
  if (row < 0 || row >= table->GetDetectedDimensionX()) return;
  SelectUnit(row, ItemInt(table->GetVectorField(row, ModuleDefinition::kAddress)), device, index, address,
             element, selected);
}

// An element from `lowest` up to the row's count inclusive, on a row inside the table.
bool TNauriDataModule::IsElementInRow(const char* definition, int row, int element, int lowest) {
  TMsBaseData* table = FindItem(*Master, definition);
  if (!table->GetDefined() || row < 0 || row >= table->GetDetectedDimensionX()) return false;
  // Both ends belong to the range: with `lowest` 0 and a count of 4, elements 0 to 4 pass and 5 is
  // refused.
  return element >= lowest && element <= ItemInt(table->GetVectorField(row, ModuleDefinition::kCount));
}

void TNauriDataModule::SelectPowerUnit(int row) {
  // The row has to be checked here because the definition is read by row on the next line, before
  // SelectUnit runs.
  if (row < 0 || row >= FindItem(*Master, "DefinizioneCiabatte")->GetDetectedDimensionX()) return;
  SelectUnit(row, ItemInt(GetPowerUnitDefinition(row, 0)), Ciabatta, SelectedPowerUnit,
             SelectedPowerUnitAddress, SelectedOutput, PowerUnitSelected);
}

void TNauriDataModule::SelectOutput(int output) {
  // The output is judged against the unit chosen last, so SelectPowerUnit must come first. With an
  // index outside the table, the && below stops before the definition is read.
  const bool inTable = SelectedPowerUnit >= 0 &&
                       SelectedPowerUnit < FindItem(*Master, "DefinizioneCiabatte")->GetDetectedDimensionX();
  // Field 1 of the definition is the unit's output count. For a count of 6 the values 0 to 6 are
  // taken; any other leaves SelectedOutput as it was.
  if (inTable && output >= 0 && output <= ItemInt(GetPowerUnitDefinition(SelectedPowerUnit, 1))) {
    SelectedOutput = output;
  }
}

void TNauriDataModule::SelectPumpModule(int row) {
  SelectModuleRow("DefinizionePompe", row, Pompa, SelectedPumpModule, SelectedPumpModuleAddress, SelectedPump,
                  PumpModuleSelected);
}

void TNauriDataModule::SelectPump(int pump) {
  // The pump is checked against the row of SelectedPumpModule, so the module has to be selected
  // before its pump.
  if (IsElementInRow("DefinizionePompe", SelectedPumpModule, pump, 0)) SelectedPump = pump;
}

void TNauriDataModule::SelectLightDimmer(int row) {
  SelectModuleRow("DefinizioneDimmerLuce", row, DimmerLuce, SelectedLightDimmer, SelectedLightDimmerAddress,
                  SelectedLight, LightDimmerSelected);
}

void TNauriDataModule::SelectLight(int channel) {
  if (IsElementInRow("DefinizioneDimmerLuce", SelectedLightDimmer, channel, 0)) SelectedLight = channel;
}

void TNauriDataModule::SelectPumpDimmer(int row) {
  SelectModuleRow("DefinizioneDimmerPompe", row, DimmerPompe, SelectedPumpDimmer, SelectedPumpDimmerAddress,
                  SelectedDimmedPump, PumpDimmerSelected);
}

void TNauriDataModule::SelectDimmedPump(int pump) {
  // The lower bound is -1 here, not 0 as for pumps and lights, so -1 can be stored as the current
  // dimmed pump.
  if (IsElementInRow("DefinizioneDimmerPompe", SelectedPumpDimmer, pump, -1)) SelectedDimmedPump = pump;
}

// Builds the translated prefix, a number of at least two digits and, unless the name is "-", the
// name. Row 0 named "-" gives the prefix and "01"; row 11 named "Reef" gives the prefix and "12 -
// Reef".
QString TNauriDataModule::MakeLabel(int prefix, const QString& name, int row) const {
  // Rows count from 0, the numbers shown to the user from 1.
  const int number = row + 1;
  QString label = Translator->GetString(prefix);
  if (number < 10) label += QLatin1Char('0');
  label += QString::number(number);
  if (name != kDefaultName) label += QStringLiteral(" - ") + name;
  return label;
}

QString TNauriDataModule::MakePowerUnitLabel(const QString& name, int row) const {
  return MakeLabel(txPowerUnitLabel, name, row);
}
QString TNauriDataModule::MakeSensorLabel(const QString& name, int row) const { return MakeLabel(txSensorLabel, name, row); }
QString TNauriDataModule::MakePumpModuleLabel(const QString& name, int row) const {
  return MakeLabel(txPumpModuleLabel, name, row);
}
QString TNauriDataModule::MakeLightDimmerLabel(const QString& name, int row) const {
  return MakeLabel(txLightDimmerLabel, name, row);
}
QString TNauriDataModule::MakePumpDimmerLabel(const QString& name, int row) const {
  return MakeLabel(txPumpDimmerLabel, name, row);
}

// The stored name as it stands (empty when none), or for "-" the default label of the row.
QString TNauriDataModule::SelectedName(int address, int element, int row, int prefix) {
  const QString name = GetElementName(address, element);
  // The name passed on is "-" itself, which MakeLabel leaves out, so the result is prefix and
  // number alone: row 2 gives the prefix and "03".
  return name == kDefaultName ? MakeLabel(prefix, name, row) : name;
}

QString TNauriDataModule::GetSelectedPowerUnitName() {
  // Element 0 of an address carries the name of the unit itself; its outputs, pumps or channels
  // are named from element 1 on.
  return SelectedName(SelectedPowerUnitAddress, 0, SelectedPowerUnit, txPowerUnitLabel);
}
QString TNauriDataModule::GetSelectedSensorName() {
  // A sensor is named by its probe, not by element 0, so two probes on one address can have
  // different names.
  return SelectedName(SelectedSensorAddress, SelectedSensorProbe, SelectedSensor, txSensorLabel);
}
QString TNauriDataModule::GetSelectedPumpModuleName() {
  return SelectedName(SelectedPumpModuleAddress, 0, SelectedPumpModule, txPumpModuleLabel);
}
QString TNauriDataModule::GetSelectedLightDimmerName() {
  return SelectedName(SelectedLightDimmerAddress, 0, SelectedLightDimmer, txLightDimmerLabel);
}
QString TNauriDataModule::GetSelectedPumpDimmerName() {
  return SelectedName(SelectedPumpDimmerAddress, 0, SelectedPumpDimmer, txPumpDimmerLabel);
}

// A connected main unit answers for itself through its first instance. Otherwise the boot loaders
// are searched, so the code can still be found while no main unit is connected.
int TNauriDataModule::GetMasterHardwareCode() {
  if (IsConnected() && Master->GetDeviceCount() > 0) return Master->GetDeviceInstance(0)->HardwareCode;
  for (int i = 0; i < BootLoaders->GetDeviceCount(); ++i) {
    const TDeviceDescriptor* boot = BootLoaders->GetDeviceDescriptor(i);
    // Model and client must both match; the first boot loader that satisfies both decides.
    if (boot->BootIdentity.Model == Master->Model() && boot->BootIdentity.Client == kProductClient) {
      return boot->BootIdentity.HardwareCode;
    }
  }
  // Returned when neither source has an answer, so callers must test for -1 before using the
  // result as a code.
  return -1;
}
