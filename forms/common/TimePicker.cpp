/*
 * Builds quoted display formats for time pickers and converts between a picker's time and whole
 * seconds since midnight.
 */
#include "forms/common/TimePicker.h"

#include <QTimeEdit>
#include <algorithm>

#include "datetime/DateTimeFormat.h"

namespace qyl::forms {
namespace {
constexpr int kLastSecondOfDay = 86399;
}

// The quoted run closes only after the separator, so with ':' the format reads HH'h:'mm'm' and the
// unit letters stay literal.
QString HoursMinutesFormat() { return QStringLiteral("HH'h") + qyl::forms::TimeSeparator() + QStringLiteral("'mm'm'"); }

QString MinutesSecondsFormat() { return QStringLiteral("mm'm") + qyl::forms::TimeSeparator() + QStringLiteral("'ss's'"); }

QString HoursMinutesSecondsFormat() {
  const QChar separator = qyl::forms::TimeSeparator();
  return QStringLiteral("HH'h") + separator + QStringLiteral("'mm'm") + separator + QStringLiteral("'ss's'");
}

void SetPickerSeconds(QTimeEdit& picker, int seconds) {
  // QTime wraps at midnight: without the clamp 86400 would show as 00:00:00.
  picker.setTime(QTime(0, 0).addSecs(std::clamp(seconds, 0, kLastSecondOfDay)));
}

int PickerSeconds(const QTimeEdit& picker) { return picker.time().msecsSinceStartOfDay() / 1000; }

}  // namespace qyl::forms
