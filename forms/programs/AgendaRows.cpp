/*
 * Decides from a reminder's stored numbers whether its row is listed, how its repeat reads and
 * where it sorts.
 */
#include "forms/programs/AgendaRows.h"

#include <tuple>

#include "texts/TextSource.h"

namespace qyl::programs {
namespace {

// The first value above kMaxRepeatHours, so the mask in RepeatText strips this bit from the hours.
constexpr int kHiddenRepeat = 0x4000;
constexpr int kHoursPerDay = 24;
constexpr int kHoursPerMonth = 720;
constexpr int kTextOnce = 250;
// The texts of the units, by RepeatUnit.
constexpr int kUnitTexts[] = {253, 252, 251};

}  // namespace

AgendaRowState AgendaState(int rawDay, int repeat) {
  if (rawDay <= 0) return AgendaRowState::Free;
  return repeat < kHiddenRepeat ? AgendaRowState::Listed : AgendaRowState::Hidden;
}

int RepeatUnitHours(RepeatUnit unit) {
  switch (unit) {
    case ruMonths: return kHoursPerMonth;
    case ruDays: return kHoursPerDay;
    case ruHours: break;
  }
  return 1;
}

// Months must be tried first, as every multiple of 720 also divides by 24: 1440 gives 2 months, 48
// gives 2 days, 25 stays 25 hours. Zero would come out as 0 months, so RepeatText handles it
// beforehand.
RepeatInterval SplitRepeat(int hours) {
  for (const RepeatUnit unit : {ruMonths, ruDays})
    if (hours % RepeatUnitHours(unit) == 0) return {hours / RepeatUnitHours(unit), unit};
  return {hours, ruHours};
}

int RepeatUnitText(RepeatUnit unit) { return kUnitTexts[unit]; }

QString RepeatText(int repeat) {
  const int hours = repeat & kMaxRepeatHours;
  if (hours == 0) return qyl::Text(kTextOnce);
  const RepeatInterval interval = SplitRepeat(hours);
  return QString::number(interval.count) + QLatin1Char(' ') + qyl::Text(RepeatUnitText(interval.unit));
}

int CompareAgendaKeys(const AgendaKey& first, const AgendaKey& second) {
  // Tied references compare field by field, a later one counting only when the earlier are equal.
  const auto key = [](const AgendaKey& k) { return std::tie(k.day, k.minute, k.row); };
  if (key(first) < key(second)) return -1;
  return key(second) < key(first) ? 1 : 0;
}

}  // namespace qyl::programs
