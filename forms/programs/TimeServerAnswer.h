// The Ethernet module's answer to the time-server test (command 128 {0}) without a window: a
// status byte, then the seconds of the day (3 bytes) when bit 0 is set, one unused byte when bit 1
// is set and the day number since 1 January 2000 (2 bytes) when bit 2 is set, least significant
// byte first. Bit 3 reports a synchronisation still running.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qyl::programs {

struct TimeServerReading {
  bool running = false;
  std::optional<int> secondsOfDay;
  std::optional<int> day;
};

// None when the answer is shorter than its status announces or its time lies beyond the day.
std::optional<TimeServerReading> ReadTimeServerAnswer(std::span<const uint8_t> answer);

}  // namespace qyl::programs
