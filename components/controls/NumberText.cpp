/*
 * Converts between numbers and text, and rounds numbers to steps and ints. The default locale is
 * fetched anew at each call, so a change of it takes effect at once.
 */
#include "controls/NumberText.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace qyl::controls {
namespace {

QLocale NumberLocale() {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return locale;
}

}  // namespace

QChar DecimalSeparator() { return QLocale().decimalPoint().front(); }

QChar ThousandsSeparator() { return QLocale().groupSeparator().front(); }

QString FormatGeneral(double value) {
  // Negative zero equals 0 and is replaced, so the text is "0" and not "-0".
  return NumberLocale().toString(value == 0 ? 0.0 : value, 'g', 15);
}

std::optional<double> ParseNumber(const QString& text) {
  bool ok = false;
  const double value = NumberLocale().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

double NearestStep(double value, double step) {
  if (step == 0) return value;
  // For value 7 and step 2, up is 8 and down is 6; the distances tie and 8 is returned.
  const double up = std::ceil(value / step) * step;
  const double down = std::floor(value / step) * step;
  return value - down < up - value ? down : up;
}

int RoundToInt(double value) {
  const double rounded = std::round(value);
  if (std::isnan(rounded)) return 0;
  // The limits are tested before the cast, since casting a double outside the int range is
  // undefined.
  if (rounded >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (rounded <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

}  // namespace qyl::controls
