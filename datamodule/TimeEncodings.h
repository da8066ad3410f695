// The time encodings of the data items: day numbers from 1 January 2000, seconds of the day, and
// 16-bit time codes (bits 14-15 the unit: seconds, minutes, hours, days; bits 0-11 the count;
// bits 12-13 ignored when read and written as 0).
#pragma once

#include <cstdint>

#include "datamodule/DateTime.h"

inline constexpr TDateTime kDayNumberZero = 36526;  // 1 January 2000
inline constexpr int kSecondsPerDay = 86400;
// The days the controller's clock holds: its day number is an unsigned 16-bit count.
inline constexpr TDateTime kFirstControllerDate = kDayNumberZero;           // 1 January 2000
inline constexpr TDateTime kLastControllerDate = kDayNumberZero + 0xFFFF;   // 6 June 2179

// The controller's seconds of the day and day number as a date and time. Negative seconds count
// as 0; whole days beyond the day move the date on.
TDateTime ControllerTimeToDateTime(int seconds, int dayNumber);
// Seconds of the day (below 86400) as a time of day.
TDateTime SecondsToTime(int seconds);
// Whole seconds of a value's time of day.
int TimeToSeconds(TDateTime value);

int64_t TimeCodeToMilliseconds(uint16_t code);
// The finest unit that holds the duration in fewer than 1000 counts; every division truncates.
// A negative duration is 0.
uint16_t MillisecondsToTimeCode(int milliseconds);
