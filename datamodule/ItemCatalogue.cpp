/*
 * Ties the separate item tables to their device types and finds an item on a device by name. The
 * boot loaders take part with an empty item list.
 */
#include "datamodule/ItemCatalogue.h"

#include <array>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"

std::span<const TDeviceCatalogue> DeviceCatalogue() {
  // Static, because the returned span only points at this array.
  static const std::array<TDeviceCatalogue, 9> devices{{
      {"Master", 256, MasterItems()},
      {"Ciabatta", 257, PowerUnitItems()},
      {"Sensore", 258, SensorItems()},
      {"Pompa", 259, PumpItems()},
      {"ModuloSMS", 260, SmsModuleItems()},
      {"DimmerLuce", 261, LightDimmerItems()},
      {"ModuloEthernet", 262, EthernetModuleItems()},
      {"DimmerPompe", 263, PumpDimmerItems()},
      {"BootLoaders", 0, {}},
  }};
  return devices;
}

// Linear search by exact name; the first match is returned.
TMsBaseData* FindItem(const TMsDevice& device, const char* name) {
  for (int i = 0; i < device.GetDataCount(); ++i) {
    if (device.GetData(i)->Name() == QLatin1String(name)) return device.GetData(i);
  }
  return nullptr;
}
