// The data module connected to the simulated default installation on an unpaced pty, with the
// fake clock moved between refresh ticks and the requests of each tick at hand.
#pragma once

#include <algorithm>

#include "tests/datamodule/SimSystemFixture.h"

using qyl::sim::Bytes;
using qyl::sim::SimRequest;
using Log = std::vector<SimRequest>;

// Each access comes as a single and a block command; Reads() and Writes() count both, so a test
// need not know which one the module chose.
inline constexpr uint8_t kRead = 0x10, kReadBlock = 0x12, kWrite = 0x18, kWriteBlock = 0x1A;
inline constexpr uint8_t kClockSubCode = 128, kSmsStatus = 136, kHandBack = 12;

class LiveSystemTest : public SimSystemTest {
 protected:
  // The callback runs after the installation is started and before the module connects, so patched
  // items are what the module loads. The fixed start value, also set before connecting, keeps runs
  // repeatable.
  void Connect(const std::function<void()>& before = {}, const Change& change = {}) {
    Start(change);
    if (before) before();
    module->LiveStateRandomStart = 7;
    ASSERT_TRUE(module->Connect(3));
    host.onDisconnect = [this] { module->Disconnect(); };
  }

  // One tick after moving the clock; the requests it made.
  Log Tick(uint64_t ms = 250) {
    // Both logs are emptied first, so what is returned belongs to this tick alone. The clock moves
    // before the handler runs, as the handler works by the time passed.
    engine->ClearRequestLog();
    host.calls.clear();
    clock.Advance(ms);
    module->TimerRefreshTimer();
    return engine->RequestLog();
  }

  // Changes bytes of an item where they stand.
  void Patch(uint8_t device, uint16_t item, size_t at, const Bytes& bytes) {
    // Overwrites in place and does not grow the item: at plus the number of bytes must stay within
    // its contents.
    Bytes contents = engine->ItemContents(device, item);
    std::copy(bytes.begin(), bytes.end(), contents.begin() + static_cast<std::ptrdiff_t>(at));
    ASSERT_TRUE(engine->SetItemContents(device, item, contents));
  }

  static int Count(const Log& log, uint8_t device, std::initializer_list<uint8_t> commands, int item) {
    int n = 0;
    for (const SimRequest& r : log) {
      // The item code is taken from payload byte 1 alone. Requests too short to carry one are
      // passed over.
      const bool command = std::find(commands.begin(), commands.end(), r.command) != commands.end();
      if (r.device == device && command && r.payload.size() > 1 && r.payload[1] == item) ++n;
    }
    return n;
  }
  static int Reads(const Log& log, uint8_t device, int item) { return Count(log, device, {kRead, kReadBlock}, item); }
  static int Writes(const Log& log, uint8_t device, int item) { return Count(log, device, {kWrite, kWriteBlock}, item); }
  static bool IsClockSync(const Log& broadcasts) {
    return std::any_of(broadcasts.begin(), broadcasts.end(), [](const SimRequest& r) {
      return r.payload.size() > 2 && r.payload[1] == kClockSubCode && r.payload[2] == 135;
    });
  }
  // Counts by sub-code, whatever the payload holds, unlike Count(), which goes by command and
  // item.
  static int Commands(const Log& log, uint8_t device, int subCode) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const SimRequest& r) {
      return r.device == device && r.subCode == subCode;
    }));
  }
};

// Item codes of the default installation.
enum : int {
  // Codes are unique within a device only: 1 is kDoseManuale on the pumps and kPowerUnitStates on
  // a power unit, so a code has to be used with its own device.
  kUsciteManuale = 17, kStatoUsciteManuale = 18, kAlarms = 20, kSensorPrograms = 21, kSensorProgramOutputs = 22,
  kCurves = 23, kXYTimes = 43, kXYConditions = 44, kXYOutputs = 45, kXYPumps = 46, kXYWindow = 56, kDoseManuale = 1,
  kSensorValue = 0, kPowerUnitStates = 1, kOutputStatesRead = 5, kPumpStates = 5, kLightStates = 0,
  kPumpDimmerStates = 0, kEthernetFlags = 0, kSmsState = 0, kSensorDefinitions = 11, kHandedValues = 53,
  kXYActivations = 51, kXYDoses = 52, kPowerUnitDefinitions = 10, kPumpDefinitions = 29, kSmsPointers = 5,
};

