// System-command sub-codes the program sends to devices beyond those of bus/QylBusWire.h.
#pragma once

#include <cstdint>

namespace qyl::sim {

inline constexpr uint8_t kSysCompatibility = 3;
inline constexpr uint8_t kSysBufferLength = 9;
inline constexpr uint8_t kSysExternalMemory = 16;
inline constexpr uint8_t kSysBootIdentity = 30;
inline constexpr uint8_t kSysClock = 128;
inline constexpr uint8_t kSysCalibration = 131;

// Device models with commands of their own.
inline constexpr uint16_t kSensorModuleModel = 258;
inline constexpr uint16_t kPumpModuleModel = 259;
inline constexpr uint16_t kSmsModuleModel = 260;

}  // namespace qyl::sim
