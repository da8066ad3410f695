/*
 * Decodes the repetition value of a dosing program, converts repeat intervals between hours and
 * larger units, and finds the day a weekly program starts.
 */
#include "forms/devices/PumpPrograms.h"

namespace qyl::devices {
namespace {
constexpr int kHoursPerDay = 24;
constexpr int kHoursPerMonth = 720;
constexpr int kDaysPerWeek = 7;

int HoursOf(IntervalUnit unit) {
  switch (unit) {
    case iuMonths: return kHoursPerMonth;
    case iuDays: return kHoursPerDay;
    default: return 1;
  }
}
}  // namespace

PumpProgramKind KindOf(int ripetizione) {
  // The weekly flag is tested first because the bits below it then hold weekdays, not hours.
  if (ripetizione & kWeeklyFlag) return pkWeekly;
  return ripetizione == 0 ? pkSingle : pkRepeating;
}

Interval IntervalOf(int hours) {
  // Months go before days because every multiple of 720 also divides by 24: 1440 is 2 months, 48
  // is 2 days. Zero hours come out as 0 months.
  if (hours % kHoursPerMonth == 0) return {hours / kHoursPerMonth, iuMonths};
  if (hours % kHoursPerDay == 0) return {hours / kHoursPerDay, iuDays};
  return {hours, iuHours};
}

int IntervalHours(const Interval& interval) { return interval.count * HoursOf(interval.unit); }

// Rounding down keeps the hours within 16383: 682 days or 22 months.
int IntervalLimit(IntervalUnit unit) { return kIntervalMask / HoursOf(unit); }

int WeeklyStartOffset(int today, int mask, bool earlierThanNow) {
  if ((mask & kWeekdayMask) == 0) return -1;
  for (int offset = 0; offset < kDaysPerWeek; ++offset) {
    // The remainder wraps the week: from Saturday (5) with only Monday selected, offset 2 reaches
    // bit 0.
    const bool selected = mask & (1 << (today + offset) % kDaysPerWeek);
    if (selected && (offset > 0 || !earlierThanNow)) return offset;
  }
  return kDaysPerWeek;
}

QString HoursMinutesText(int minutes) { return QString::asprintf("%02ih.%02im", minutes / 60, minutes % 60); }

}  // namespace qyl::devices
