// What a light dimmer does beyond keeping its items: its state entries follow the manual levels
// written to it, and the light demonstration (system command 139, sent by broadcast) marks every
// channel while it runs.
#pragma once

#include <cstdint>

#include "sim/SimInstallation.h"
#include "sim/SimItemStore.h"
#include "sim/SimRecords.h"

namespace qyl::sim {

inline constexpr uint16_t kLightDimmerModel = 261;
inline constexpr uint8_t kSysLightDemonstration = 139;

// After a request the dimmer answered: a write to LuceManuale or LunaManuale sets FlagStato of
// each written channel in StatoLuce or StatoLuna: bit 0 for a level (0-100), bit 1 for 255
// (programs); bit 2 stays.
void FollowManualWrite(const SimDevice& device, SimItemStore& store, const SimRequest& request);

// A broadcast payload (command byte first): the demonstration {0xFF, 0xFF, m, 0xFF, 0xFF} sets
// bit 2 of FlagStato on every light and moon channel for m = 1 and clears it for m = 0.
void OnLightDimmerBroadcast(const SimDevice& device, SimItemStore& store, const Bytes& payload);

}  // namespace qyl::sim
