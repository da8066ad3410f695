/*
 * Turns a double into text with at most 15 significant digits and the given decimal separator. The
 * number is rounded once in scientific form; its digits and exponent then decide between exponent,
 * fraction and integer layout, so no layout rounds again.
 */
#include "configfile/GeneralNumberFormat.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kSmallestFixedExponent = -5;  // 0.00001

}  // namespace

QString FormatGeneralNumber(double value, QChar decimalSeparator) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // Also catches negative zero, which would otherwise get a minus sign.
  if (value == 0) return QStringLiteral("0");

  // Round to 15 significant digits: "d.dddddddddddddde±x" (the point is the C locale's).
  char scientific[32];
  // One digit before the point and 14 after it make 15.
  std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, std::fabs(value));
  QString digits;
  const char* p = scientific;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits += QChar(*p);
  }
  // Read after rounding, so 999999999999999.9 has exponent 15 and becomes "1E15".
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.endsWith(QChar('0'))) digits.chop(1);

  QString text = value < 0 ? QStringLiteral("-") : QString();
  if (exponent >= kSignificantDigits || exponent < kSmallestFixedExponent) {
    text += digits.front();
    if (digits.size() > 1) text += decimalSeparator + digits.mid(1);
    return text + QChar('E') + QString::number(exponent);
  }
  // For 0.00123 the digits are "123" and the exponent is -3, so two zeros follow the separator.
  if (exponent < 0) {
    return text + QChar('0') + decimalSeparator + QString(-exponent - 1, QChar('0')) + digits;
  }
  const int integerDigits = exponent + 1;
  // For 1200 the digits are "12" and four integer digits are needed, so the two trimmed zeros
  // return.
  if (digits.size() <= integerDigits) {
    return text + digits + QString(integerDigits - digits.size(), QChar('0'));
  }
  // For 12.5 the digits "125" are split after the second.
  return text + digits.left(integerDigits) + decimalSeparator + digits.mid(integerDigits);
}

QChar SystemDecimalSeparator() {
  // A separator of several characters is cut to its first; an empty one becomes a point.
  const QString point = QLocale::system().decimalPoint();
  return point.isEmpty() ? QChar('.') : point.front();
}
