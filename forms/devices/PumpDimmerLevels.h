// What the pump-dimmer page shows and writes, without a window: a pump's manual level (0 to 100
// a fixed percentage, above 100 the dimmer's own programs), the common level of all pumps and the
// durations of the program grid.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

namespace qyl::devices {

// A pump dimmer lists at most this many pumps.
inline constexpr int kMaxDimmedPumps = 16;
inline constexpr int kHighestManualLevel = 100;
// The level that hands a pump back to the dimmer's programs.
inline constexpr int kAutomaticLevel = 255;

constexpr bool IsManualLevel(int level) { return level >= 0 && level <= kHighestManualLevel; }

// The level every pump shares, none when they differ, one of them is automatic or there are none.
std::optional<int> CommonManualLevel(std::span<const int> levels);

// Seconds as hours, minutes and seconds without leading zeros, the leading zero parts left out:
// "1h2m5s", "2m5s", "5s".
QString DurationText(uint32_t seconds);

}  // namespace qyl::devices
