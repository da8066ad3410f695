/*
 * Translates the stored repeat mode and half-second count into list choices and clock times, and
 * back.
 */
#include "forms/programs/PeriodicMail.h"

#include <array>

namespace qyl::programs {
namespace {

// The index is the choice number in both directions, so the order must match the list.
constexpr std::array<uint16_t, 4> kPeriodHours = {1, 24, 168, 720};
constexpr uint16_t kHoursMask = 0x7FFF;
constexpr int kSecondsPerHour = 3600;
constexpr int kLastHour = 23;
constexpr int kHourShownBeyond = 12;

}  // namespace

int RepeatItem(uint16_t repeatMode) {
  // Mode 0 also ends here, as bit 15 is clear.
  if (!(repeatMode & kEveryHoursBit)) return kWeekdaysItem;
  for (size_t item = 0; item < kPeriodHours.size(); ++item)
    if ((repeatMode & kHoursMask) == kPeriodHours[item]) return static_cast<int>(item);
  return kNoItem;
}

uint16_t RepeatModeOf(int item, uint8_t weekdayMask, uint16_t deviceMode) {
  if (item == kWeekdaysItem) return weekdayMask;
  // Choice 1 stores 0x8000 | 24, which is 0x8018.
  if (item >= 0 && item < static_cast<int>(kPeriodHours.size())) return kEveryHoursBit | kPeriodHours[item];
  return deviceMode;
}

QTime TimeOfHalfSeconds(int halfSeconds) {
  // 22500 units are 45000 s, shown as 12:30; 45000 units are 25 hours, shown as 12:00.
  const int seconds = halfSeconds * 2;
  const int hours = seconds / kSecondsPerHour;
  return QTime(hours > kLastHour ? kHourShownBeyond : hours, seconds % kSecondsPerHour / 60);
}

int HalfSecondsOf(const QTime& time) { return time.hour() * 1800 + time.minute() * 30; }

}  // namespace qyl::programs
