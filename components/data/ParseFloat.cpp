/*
 * Reads a finite number written with either "." or "," as the decimal separator. The text is
 * brought to one separator, the system's unless the caller names it, checked for strays, and then
 * parsed in the C locale.
 */
#include "data/ParseFloat.h"

#include <QLocale>
#include <cmath>

namespace {

void ReplaceFirst(QString& text, QChar from, QChar to) {
  const qsizetype at = text.indexOf(from);
  if (at >= 0) text[at] = to;
}

}  // namespace

bool ParseFloatAnySeparator(const QString& text, double* value) {
  const QString point = QLocale::system().decimalPoint();
  return ParseFloatAnySeparator(text, value, point.isEmpty() ? QChar('.') : point.front());
}

bool ParseFloatAnySeparator(const QString& text, double* value, QChar separator) {
  QString number = text.trimmed();
  // Replacing only the first match keeps grouped numbers out: with separator ",", "1.234,5" turns
  // into "1,234,5", later "1.234.5", which fails to parse.
  if (separator != QChar('.')) ReplaceFirst(number, QChar('.'), separator);
  if (separator != QChar(',')) ReplaceFirst(number, QChar(','), separator);
  // Only the separator may stand between the digits: any other "." or "," is not a number.
  if (number.contains(separator == QChar('.') ? QChar(',') : QChar('.'))) return false;
  if (separator != QChar('.')) number.replace(separator, QChar('.'));
  bool ok = false;
  const double parsed = QLocale::c().toDouble(number, &ok);
  if (!ok || !std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}
