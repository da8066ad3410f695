// The data items of the nine device types of a controller system, as data: one table per device
// type in the order the device numbers its items. Serial codes, sizes and field layouts are the
// devices' own and must stay exactly as written.
#pragma once

#include <span>

#include "data/TItemCatalogue.h"

// The client code every device of this product family reports.
inline constexpr int kProductClient = 4;

struct TDeviceCatalogue {
  const char* name;  // the device type's component name
  int model;         // 0: the boot loaders, which report model 0
  std::span<const TItemRow> items;
};

// Master, Ciabatta, Sensore, Pompa, ModuloSMS, DimmerLuce, ModuloEthernet, DimmerPompe, BootLoaders.
std::span<const TDeviceCatalogue> DeviceCatalogue();

// The item of that name on a device; null when it has none.
TMsBaseData* FindItem(const TMsDevice& device, const char* name);

std::span<const TItemRow> MasterItems();
std::span<const TItemRow> PowerUnitItems();
std::span<const TItemRow> SensorItems();
std::span<const TItemRow> PumpItems();
std::span<const TItemRow> SmsModuleItems();
std::span<const TItemRow> LightDimmerItems();
std::span<const TItemRow> EthernetModuleItems();
std::span<const TItemRow> PumpDimmerItems();
