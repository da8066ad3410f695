// What the simulator records for tests: the requests devices received and the firmware records
// boot loaders took, and snapshots of device and master state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/SimWire.h"

namespace qyl::sim {

inline constexpr int kNoAnswer = -1;

// The logs keep this many of their latest entries (requests, broadcasts, firmware records) and
// the raw capture this many bytes, so that a simulator serving for days stays bounded.
inline constexpr size_t kLogLimit = 65536;

// Appends to a log, dropping the oldest half once it holds more than kLogLimit entries.
template <typename Log, typename Entry>
void AppendBounded(Log& log, const Entry& entry) {
  if (log.size() >= kLogLimit) log.erase(log.begin(), log.begin() + kLogLimit / 2);
  log.push_back(entry);
}

// One request a device received with a correct checksum.
struct SimRequest {
  uint64_t timeMs = 0;
  uint8_t device = 0;     // address of the device that took it
  uint8_t address = 0;    // frame address: the device's own, 250 (session) or 251 (poll, identify)
  uint8_t command = 0;    // first payload byte
  int subCode = -1;       // system-command sub-code, -1 for other commands
  Bytes payload;          // the whole plain payload
  int answerCode = kNoAnswer;  // code the device answered, kNoAnswer when it sent nothing
  size_t answerLineBytes = 0;  // bytes the answer took on the line, escapes included
  // A data read or write that names an item of the device in a form it takes: the item's serial
  // code and the bytes of its contents it covers (a write's data ends the payload); else -1.
  int item = -1;
  size_t offset = 0;
  size_t length = 0;
};

struct SimFirmwareRecord {
  int attempt = 0;         // transfer attempt (begin commands counted from 1)
  uint8_t subCode = 0;     // 0x20, 0x21 or 0x22
  Bytes bytes;
  bool accepted = false;
};

struct SimDeviceState {
  uint8_t address = 0;
  uint16_t model = 0;  // 0 while in the boot loader
  uint8_t versionLo = 0;
  uint8_t versionHi = 0;
  uint8_t sessionKey = 0;
  bool sessionOpen = false;
  bool echo = false;
  bool inBootLoader = false;
  bool restarting = false;
  uint32_t requests = 0;       // requests taken (logged)
  uint32_t droppedFrames = 0;  // frames for it dropped for length, escape or checksum
};

enum class MasterPhase {
  kSlave,            // not mastering: the bus is granted, or the main unit never masters
  kWaiting,          // waiting for the next enumeration broadcast
  kAwaitEnumeration,
  kAwaitPresence,
  kAwaitSession,
  kAwaitIdentity,
  kAwaitGrant,
};

struct SimMasterState {
  MasterPhase phase = MasterPhase::kSlave;
  bool granted = false;     // the PC holds the bus by the main unit's grant
  uint32_t broadcasts = 0;  // enumeration broadcasts sent
  uint32_t grants = 0;
  Bytes guestIdentity;      // the guest's device-information answer data
};

}  // namespace qyl::sim
