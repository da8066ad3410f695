#include "ItemCatalogue.h"

#include <array>

std::span<const TDeviceCatalogue> DeviceCatalogue() {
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
