// The data model's record of one instance of a device type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus/QylMsBus.h"

// Identity of the firmware behind a device that sits in its boot loader, in the leading layout
// of TDeviceProperties.
struct TBootIdentity {
  uint8_t Client = 0;
  uint8_t Reserved1 = 0;
  uint16_t Model = 0;
  uint8_t VersionLo = 0;
  uint8_t VersionHi = 0;
  uint8_t HardwareCode = 0;
  uint8_t Reserved7 = 0;
};
static_assert(sizeof(TBootIdentity) == 8);
static_assert(offsetof(TBootIdentity, Model) == offsetof(TDeviceProperties, Model));
static_assert(offsetof(TBootIdentity, HardwareCode) == offsetof(TDeviceProperties, HardwareCode));

struct TDeviceDescriptor {
  int32_t BusIndex = 0;       // index in the bus library's device list; offline: instance number
  uint8_t FileMatched = 0;    // paired with a node while a configuration file was read
  int32_t BufferLength = 0;   // the device's buffer length (system command 9); 0 = not reported
  TDeviceProperties* Properties = nullptr;  // the bus library's record, or the offline record
  TBootIdentity BootIdentity;
};
