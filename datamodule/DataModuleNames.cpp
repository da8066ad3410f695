// The user's names of devices and their elements, kept by the main unit in NomiDispositivi.
#include "datamodule/ItemCatalogue.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/MainUnitTables.h"

namespace {


}  // namespace

// The last row naming that element, -1 when none does or the names are not loaded.
int TNauriDataModule::FindElementNameRow(int address, int element) {
  TMsBaseData* names = FindItem(*Master, "NomiDispositivi");
  if (!names->GetLoaded()) return -1;
  for (int row = names->GetDetectedDimensionX() - 1; row >= 0; --row) {
    if (ItemInt(names->GetVectorField(row, DeviceName::kAddress)) == address &&
        ItemInt(names->GetVectorField(row, DeviceName::kElement)) == element) {
      return row;
    }
  }
  return -1;
}

QString TNauriDataModule::GetElementName(int address, int element) {
  const int row = FindElementNameRow(address, element);
  return row < 0 ? QString() : FindItem(*Master, "NomiDispositivi")->GetStringInStruct(DeviceName::kName, row, 0);
}

void TNauriDataModule::SetElementName(int address, int element, const QString& name) {
  const int row = FindElementNameRow(address, element);
  if (row >= 0) FindItem(*Master, "NomiDispositivi")->SetStringInStruct(name.trimmed(), DeviceName::kName, row, 0);
}
