#include "datamodule/UtcOffsetTable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kSecondsFrom1900To1970 = 2208988800;
constexpr int kMinutesPerQuarter = 15;

struct Transition {
  TDateTime date;
  bool toDaylight;
};

// The day of the month of the week-th weekday (1 Monday .. 7 Sunday) in a month whose first day
// falls on firstWeekday.
int NthWeekday(int weekday, int week, int firstWeekday) {
  return weekday + 7 * week + (weekday < firstWeekday ? 7 : 0) - firstWeekday - 6;
}

// A transition takes effect on its day when daylight time begins, and from the next day when it
// ends: on the last day of daylight time it is still in force.
bool InForceOn(const Transition& t, TDateTime date) { return t.toDaylight ? t.date <= date : t.date < date; }

}  // namespace

TDateTime GetTransitionDate(int year, int month, int week, int weekday) {
  const QDate first(year, month, 1);
  if (!first.isValid() || week < 1 || week > 5 || weekday < 0 || weekday > 6) return 0;
  const int isoWeekday = weekday == 0 ? 7 : weekday;
  for (int w = week; w >= std::max(1, week - 1); --w) {
    const int day = NthWeekday(isoWeekday, w, first.dayOfWeek());
    if (day <= first.daysInMonth()) return EncodeDate(year, month, day);
  }
  return 0;
}

int64_t SecondsSince1900(TDateTime value) {
  return std::llround((value - kUnixEpochDay) * 86400) + kSecondsFrom1900To1970;
}

std::vector<UtcOffsetRow> UtcOffsetRows(const qyl::TimeZoneInformation& zone, TDateTime date, int count) {
  if (!zone.HasDaylightRule || count <= 0 || SecondsSince1900(date) < 0) return {};
  const int standardOffset = (zone.Bias + zone.StandardBias) / kMinutesPerQuarter;
  const int daylightOffset = (zone.Bias + zone.DaylightBias) / kMinutesPerQuarter;
  const int year = ToQDate(date).year();

  // Every transition from the year before on, enough to fill the rows after the ones in force.
  std::vector<Transition> transitions;
  for (int y = year - 1; y <= year + count / 2 + 2; ++y) {
    const qyl::TransitionRule& begins = zone.DaylightDate;
    const qyl::TransitionRule& ends = zone.StandardDate;
    const TDateTime start = GetTransitionDate(y, begins.month, begins.week, begins.weekday);
    const TDateTime end = GetTransitionDate(y, ends.month, ends.week, ends.weekday);
    if (start == 0 || end == 0 || start == end) return {};
    transitions.push_back({start, true});
    transitions.push_back({end, false});
  }
  std::sort(transitions.begin(), transitions.end(),
            [](const Transition& a, const Transition& b) { return a.date < b.date; });

  // The next change is the first transition not yet in force; each row ends at one. A transition
  // past the field's end is not written: from there on the rows hold the offset then in force until
  // the field's end, so the table never goes back in time.
  const auto next = std::find_if(transitions.begin(), transitions.end(),
                                 [date](const Transition& t) { return !InForceOn(t, date); });
  std::vector<UtcOffsetRow> rows;
  for (auto t = next; t != transitions.end() && static_cast<int>(rows.size()) < count; ++t) {
    const int offset = t->toDaylight ? standardOffset : daylightOffset;
    const int64_t seconds = SecondsSince1900(t->date);
    if (seconds >= kUntilFieldEnd) {
      rows.resize(count, {offset, kUntilFieldEnd});
      break;
    }
    rows.push_back({offset, static_cast<uint32_t>(seconds)});
  }
  return rows;
}
