/*
 * Converts between calendar values and a day count held in a double. The encoders add whole days
 * and a fraction of a day; the decoders split them again. Decoding either truncates or rounds to
 * the millisecond, and the two can differ just before midnight.
 */
#include "datamodule/DateTime.h"

#include <cmath>

namespace {

constexpr qint64 kMillisecondsPerDay = 86400000;
const QDate kDayZero(1899, 12, 30);

}  // namespace

TDateTime EncodeDate(int year, int month, int day) { return FromQDate(QDate(year, month, day)); }

TDateTime EncodeTime(int hours, int minutes, int seconds, int milliseconds) {
  // The 60LL makes the whole sum 64-bit. 6:00 gives 21600000 ms, a quarter of a day, so 0.25.
  const qint64 ms = ((hours * 60LL + minutes) * 60 + seconds) * 1000 + milliseconds;
  return ms / double(kMillisecondsPerDay);
}

TDateTime FromQDate(const QDate& date) { return date.isValid() ? static_cast<double>(kDayZero.daysTo(date)) : 0; }

TDateTime FromQDateTime(const QDateTime& dateTime) {
  return FromQDate(dateTime.date()) + dateTime.time().msecsSinceStartOfDay() / double(kMillisecondsPerDay);
}

TDateTime WholeDays(TDateTime value) { return std::trunc(value); }

TDateTime TimeOfDay(TDateTime value) { return value - std::trunc(value); }

// Truncates, so 0.9999999999 stays on day 0, whereas ToQDateTime rounds it to midnight of day 1.
QDate ToQDate(TDateTime value) { return kDayZero.addDays(static_cast<qint64>(std::trunc(value))); }

QDateTime ToQDateTime(TDateTime value) {
  const qint64 ms = std::llround(value * kMillisecondsPerDay);
  // Negative values round down to the earlier day, keeping the remainder from 0 to 86399999: -1 ms
  // becomes day -1 with 86399999 ms left.
  const qint64 days = ms >= 0 ? ms / kMillisecondsPerDay : -((-ms + kMillisecondsPerDay - 1) / kMillisecondsPerDay);
  return QDateTime(kDayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - days * kMillisecondsPerDay)));
}

int MillisecondsOfDay(TDateTime value) {
  // The remainder turns a time that rounds up to a full day into 0.
  return static_cast<int>(std::llround(std::fabs(value) * kMillisecondsPerDay) % kMillisecondsPerDay);
}

// Qt counts Monday 1 to Sunday 7; 7 % 7 + 1 makes Sunday 1, and Monday becomes 2.
int DayOfWeek(TDateTime value) { return ToQDate(value).dayOfWeek() % 7 + 1; }
