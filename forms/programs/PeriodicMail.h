// The Ethernet module's periodic status mail without a window: the repeat choices and the weekday
// mask of RepeatMode, and the time of day in units of 2 seconds.
#pragma once

#include <QString>
#include <QTime>
#include <cstdint>

namespace qyl::programs {

// RepeatMode: 0 off; bit 15 set: every N hours (N the low 15 bits); else a weekday mask, bit 0
// Monday to bit 6 Sunday.
inline constexpr uint16_t kMailOff = 0;
inline constexpr uint16_t kEveryHoursBit = 0x8000;
inline constexpr int kWeekdaysItem = 4;
inline constexpr int kNoItem = -1;

// The repeat choice that shows a mode other than 0: 0 hour, 1 day, 2 week, 3 month (720 hours),
// kWeekdaysItem for a weekday mask, kNoItem for any other number of hours.
int RepeatItem(uint16_t repeatMode);
// The mode a choice stores: a period, the mask for kWeekdaysItem, the device's own mode for
// kNoItem (a period the list does not offer stays as it was).
uint16_t RepeatModeOf(int item, uint8_t weekdayMask, uint16_t deviceMode);

// Hours above 23 show as 12; seconds are dropped.
QTime TimeOfHalfSeconds(int halfSeconds);
int HalfSecondsOf(const QTime& time);

}  // namespace qyl::programs
