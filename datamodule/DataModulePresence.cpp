// Which devices and program kinds the connected system has, from the main unit's definition
// tables: a row counts when its slave address is below the detected length of the slave
// identifier table.
#include <cmath>

#include "datamodule/ItemCatalogue.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"

namespace {

// The sensor types a program can follow, in the order they are asked for.
constexpr int kControlledSensorTypes[] = {0, 5, 1, 3, 4, 6};

bool IsDefinedAndLoaded(TMsBaseData* item) { return item->GetDefined() && item->GetLoaded(); }

}  // namespace

// With a length of 8 the addresses 0 to 7 pass. While the identifier table is not loaded no
// address is valid, and the presence checks built on this answer false. The refresh tick uses it
// too, to skip units before polling them.
bool TNauriDataModule::IsValidSlaveAddress(int address) {
  TMsBaseData* identifiers = FindItem(*Master, "IdentificativiSlave");
  return address >= 0 && identifiers->GetLoaded() && address < identifiers->GetDetectedDimensionX();
}

// Stops at the first row that fits; an empty table gives false. It does not look at whether the
// definition itself is loaded, so callers check that first.
bool TNauriDataModule::IsAnyRowAtValidAddress(TMsBaseData* definition, int addressField) {
  for (int row = 0; row < definition->GetDetectedDimensionX(); ++row) {
    if (IsValidSlaveAddress(ItemInt(definition->GetVectorField(row, addressField)))) return true;
  }
  return false;
}

bool TNauriDataModule::HasDataOf(TMsDevice* device) { return device->DataLoaded && device->GetDeviceCount() > 0; }

// A device kind with data read whose definition table names a present device.
bool TNauriDataModule::HasUnitsOf(TMsDevice* device, const char* definition) {
  // The identifier table's loaded state is tested ahead of the row scan, since without it every
  // row would fail one by one.
  TMsBaseData* table = FindItem(*Master, definition);
  return HasDataOf(device) && IsDefinedAndLoaded(table) && FindItem(*Master, "IdentificativiSlave")->GetLoaded() &&
         IsAnyRowAtValidAddress(table, ModuleDefinition::kAddress);
}

// Type and address must fit on the same row: a sensor of the right type at an invalid address does
// not count. The answer rests on the main unit's tables alone, not on data read from the sensors.
bool TNauriDataModule::HasSensorType(int type) {
  TMsBaseData* sensors = FindItem(*Master, "DefinizioneSensori");
  if (!IsDefinedAndLoaded(sensors) || !IsDefinedAndLoaded(FindItem(*Master, "IdentificativiSlave"))) return false;
  for (int row = 0; row < sensors->GetDetectedDimensionX(); ++row) {
    if (ItemInt(sensors->GetVectorField(row, SensorDefinition::kType)) == type &&
        IsValidSlaveAddress(ItemInt(sensors->GetVectorField(row, SensorDefinition::kAddress)))) {
      return true;
    }
  }
  return false;
}

// Scans by itself instead of through HasUnitsOf because the address field's position is held in
// PowerUnitAddressField, which GetPowerUnitDefinition applies, and not in the fixed module layout.
bool TNauriDataModule::HasPowerUnits() {
  TMsBaseData* table = FindItem(*Master, "DefinizioneCiabatte");
  if (!HasDataOf(Ciabatta) || !table->GetLoaded() || !FindItem(*Master, "IdentificativiSlave")->GetLoaded()) return false;
  for (int row = 0; row < table->GetDetectedDimensionX(); ++row) {
    if (IsValidSlaveAddress(ItemInt(GetPowerUnitDefinition(row, 0)))) return true;
  }
  return false;
}

bool TNauriDataModule::HasPumpModules() { return HasUnitsOf(Pompa, "DefinizionePompe"); }

bool TNauriDataModule::HasLightDimmers() { return HasUnitsOf(DimmerLuce, "DefinizioneDimmerLuce"); }

bool TNauriDataModule::HasPumpDimmers() { return HasUnitsOf(DimmerPompe, "DefinizioneDimmerPompe"); }

bool TNauriDataModule::HasEthernetModule() { return HasUnitsOf(ModuloEthernet, "DefinizioneModuloEthernet"); }

// Unlike HasUnitsOf this does not ask for DataLoaded, so the module counts as present before its
// data have been read. PollSmsStatus relies on the answer to decide whether there is anything to
// poll.
bool TNauriDataModule::HasSmsModule() {
  TMsBaseData* definition = FindItem(*Master, "DefinizioneModuloSMS");
  return ModuloSMS->GetDeviceCount() > 0 && IsDefinedAndLoaded(definition) &&
         FindItem(*Master, "IdentificativiSlave")->GetLoaded() &&
         IsAnyRowAtValidAddress(definition, ModuleDefinition::kAddress);
}

bool TNauriDataModule::HasControlledSensor() {
  for (int type : kControlledSensorTypes) {
    if (HasSensorType(type)) return true;
  }
  return false;
}

// Needs something to switch, a power unit or a pump module, and a sensor to follow. Dimmers alone
// are not enough.
bool TNauriDataModule::HasXYPrograms() {
  return HasDataOf(Master) && IsDefinedAndLoaded(FindItem(*Master, "TempoProgrammiComplessi")) &&
         (HasPowerUnits() || HasPumpModules()) && HasControlledSensor();
}

bool TNauriDataModule::HasSequences() {
  return HasDataOf(Master) && IsDefinedAndLoaded(FindItem(*Master, "DefinizioneSequenze"));
}

bool TNauriDataModule::HasFunctionKeys() {
  if (!HasDataOf(Master)) return false;
  for (const char* keys : {"ShortCutTasti", "ShortCutTastiNEW"}) {
    TMsBaseData* item = FindItem(*Master, keys);
    // The first defined item decides: when it is defined but not loaded the answer is false, and
    // the second is not consulted.
    if (item->GetDefined()) return item->GetLoaded();
  }
  return false;
}

// A what of 0 asks for the address, any other value for the outputs. The fraction is cut towards
// zero, 3.7 giving 3, and the result stays a double that HasPowerUnits passes through ItemInt.
double TNauriDataModule::GetPowerUnitDefinition(int row, int what) {
  const int field = what == 0 ? PowerUnitAddressField : PowerUnitOutputsField;
  return std::trunc(FindItem(*Master, "DefinizioneCiabatte")->GetVectorField(row, field));
}
