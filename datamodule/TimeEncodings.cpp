/*
 * Converts between the controller's integer times and TDateTime, and packs durations into 16-bit
 * codes and back, keeping no state between calls.
 */
#include "datamodule/TimeEncodings.h"

#include <algorithm>

namespace {

constexpr uint16_t kUnitMinutes = 0x4000;
constexpr uint16_t kUnitHours = 0x8000;
constexpr uint16_t kUnitDays = 0xC000;
constexpr uint16_t kCountMask = 0x0FFF;
// Indexed by a code's top two bits, so the order must match the kUnit constants.
constexpr int64_t kUnitSeconds[] = {1, 60, 3600, 86400};
constexpr int kLargestCount = 1000;

}  // namespace

TDateTime ControllerTimeToDateTime(int seconds, int dayNumber) {
  seconds = std::max(seconds, 0);
  const int days = dayNumber + seconds / kSecondsPerDay;
  return WholeDays(kDayNumberZero + days) + SecondsToTime(seconds % kSecondsPerDay);
}

TDateTime SecondsToTime(int seconds) { return EncodeTime(seconds / 3600, seconds % 3600 / 60, seconds % 60, 0); }

int TimeToSeconds(TDateTime value) { return MillisecondsOfDay(value) / 1000; }

// The 64-bit table entry widens the product: 4095 days is 353,808,000,000 ms, beyond 32 bits.
int64_t TimeCodeToMilliseconds(uint16_t code) { return (code & kCountMask) * kUnitSeconds[code >> 14] * 1000; }

uint16_t MillisecondsToTimeCode(int milliseconds) {
  const int seconds = std::max(milliseconds, 0) / 1000;
  if (seconds < kLargestCount) return static_cast<uint16_t>(seconds);
  // 1,000,000 ms is 1000 seconds, one count too many, so it becomes 16 minutes (0x4010) and reads
  // back as 960,000 ms.
  const int minutes = seconds / 60;
  if (minutes < kLargestCount) return static_cast<uint16_t>(minutes | kUnitMinutes);
  const int hours = minutes / 60;
  if (hours < kLargestCount) return static_cast<uint16_t>(hours | kUnitHours);
  return static_cast<uint16_t>((hours / 24 & kCountMask) | kUnitDays);
}
