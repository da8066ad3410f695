// The dosing programs of a pump module without a window: the marks of a ProgrammiPompe row, the
// kinds a row's Ripetizione holds, repeat intervals in hours, days or months, the start day of a
// weekly program and the grid's texts.
#pragma once

#include <QString>

namespace qyl::devices {

// NumeroPompa: the pump, from 0, in bits 0-3; 255 frees the row.
inline constexpr int kPumpMask = 0x0F;
inline constexpr int kFreePumpProgram = 255;
inline constexpr int kMaxPumps = 16;
// Ripetizione: 0 a single dose, 1..0x3FFF the hours between doses, bit 15 weekly with the weekday
// mask (Monday bit 0) below.
inline constexpr int kWeeklyFlag = 0x8000;
inline constexpr int kIntervalMask = 0x3FFF;
inline constexpr int kWeekdayMask = 0x7F;

enum PumpProgramKind { pkSingle, pkRepeating, pkWeekly };
PumpProgramKind KindOf(int ripetizione);

// The units of ComboScadenza, in its order.
enum IntervalUnit { iuHours, iuDays, iuMonths };
struct Interval {
  int count = 0;
  IntervalUnit unit = iuHours;
};
// Whole months when the hours divide by 720, else whole days when they divide by 24, else hours.
Interval IntervalOf(int hours);
int IntervalHours(const Interval& interval);
// The largest count of a unit whose hours stay within the interval field.
int IntervalLimit(IntervalUnit unit);

// The start of a weekly program as days from the controller's date: the first selected weekday
// from today on, today only when the start time is not earlier than the controller's clock; a
// week on when today is the only selected day and its time has passed. -1 without a selected day.
// today: 0 Monday .. 6 Sunday.
int WeeklyStartOffset(int today, int mask, bool earlierThanNow);

// "08h.30m" of minutes.
QString HoursMinutesText(int minutes);

}  // namespace qyl::devices
