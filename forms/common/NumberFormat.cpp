/*
 * Writes doubles as text by working on their decimal digits. ToDecimal turns a value into a digit
 * string and a point position, KeepDigits or KeepDecimals rounds that string, and Compose lays it
 * out with prefix, suffix and separators. FormatFloat reads its layout from a pattern through
 * Sections and ParseSection, while FormatFixed fills one in directly. Rounding must come before
 * the tests for zero and sign, because a small value may round to zero.
 */
#include "forms/common/NumberFormat.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace qyl::forms {
namespace {

// The magnitude of a value as its decimal digits: 0.digits x 10^point.
struct DecimalDigits {
  QString digits;  // significant digits without trailing zeros; empty for zero
  int point = 0;   // digits before the decimal point (none or negative below 0.1)
  bool negative = false;

  bool IsZero() const { return digits.isEmpty(); }

  // Rounds half away from zero to at most `keep` significant digits.
  void KeepDigits(int keep) {
    if (keep >= digits.size()) return;
    // With a negative keep the first dropped place lies before the leading digit, so nothing
    // rounds up: 0.004 to one decimal has point -2 and keep -1, and becomes zero.
    const bool up = keep >= 0 && digits[keep] >= u'5';
    digits.truncate(std::max(keep, 0));
    if (up) {
      int at = keep - 1;
      // The carry runs left over the nines. If no digit can take it, a new leading 1 moves the
      // point: 9.96 to one decimal goes from 99 to 00 to 100 with point 2, which is 10. With keep
      // 0 the same path turns 0.06 into 0.1.
      for (; at >= 0 && digits[at] == u'9'; --at) digits[at] = u'0';
      if (at < 0) {
        digits.prepend(u'1');
        ++point;
      } else {
        digits[at] = QChar(digits[at].unicode() + 1);
      }
    }
    while (digits.endsWith(u'0')) digits.chop(1);
  }

  void KeepDecimals(int decimals) { KeepDigits(point + decimals); }

  // The digits before the decimal point; empty below 1.
  QString Integer() const {
    if (IsZero() || point <= 0) return {};
    // Puts back the trailing zeros that were stripped: digits "12" with point 4 give "1200".
    return digits.left(point).leftJustified(point, u'0');
  }

  // Exactly `decimals` digits after the decimal point.
  QString Fraction(int decimals) const {
    QString fraction;
    // A negative place is a zero between the decimal point and the first digit: 0.05 has point -1,
    // so two decimals read places -1 and 0 and give "05".
    for (int place = point; place < point + decimals; ++place)
      fraction += place >= 0 && place < digits.size() ? digits[place] : u'0';
    return fraction;
  }
};

DecimalDigits ToDecimal(double value) {
  DecimalDigits decimal;
  decimal.negative = value < 0;
  if (value == 0) return decimal;
  const QString text = QString::number(std::abs(value), 'e', 14);  // 15 significant digits
  const qsizetype mark = text.indexOf(u'e');
  decimal.digits = text.left(mark).remove(u'.');
  // 1234.5 is printed with exponent 3, so the digits "12345" get point 4.
  decimal.point = text.mid(mark + 1).toInt() + 1;
  while (decimal.digits.endsWith(u'0')) decimal.digits.chop(1);
  return decimal;
}

// One section of a number pattern.
struct NumberPattern {
  QString prefix;
  QString suffix;
  int minInteger = 0;   // integer digits always shown
  int minDecimals = 0;  // decimals always shown
  int maxDecimals = 0;
  bool thousands = false;
};

QStringList Sections(const QString& pattern) {
  // Starts with one empty section, so even an empty pattern has a section 0. Quote marks stay in
  // the text, as ParseSection still needs them.
  QStringList sections{QString()};
  QChar quote;
  for (const QChar c : pattern) {
    if (quote.isNull() && (c == u'"' || c == u'\'')) quote = c;
    else if (c == quote) quote = QChar();
    else if (quote.isNull() && c == u';') {
      sections.append(QString());
      continue;
    }
    sections.last() += c;
  }
  return sections;
}

NumberPattern ParseSection(const QString& section) {
  NumberPattern pattern;
  QString text;  // literal text since the last digit
  bool started = false;
  bool afterPoint = false;
  QChar quote;
  // The first digit or decimal point closes the prefix. Text between later digits is cleared, so
  // only what follows the last one is left for the suffix.
  const auto start = [&] {
    if (!started) pattern.prefix = text;
    started = true;
    text.clear();
  };
  for (const QChar c : section) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      else text += c;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'0' || c == u'#') {
      start();
      if (afterPoint) {
        ++pattern.maxDecimals;
        // A "0" also fixes the "#" places before it: "0.#0" always shows two decimals.
        if (c == u'0') pattern.minDecimals = pattern.maxDecimals;
      } else if (c == u'0' || pattern.minInteger > 0) {
        // A "#" counts only after a "0", so "#,##0" asks for one digit and "0#" for two.
        ++pattern.minInteger;
      }
    } else if (c == u'.' && !afterPoint) {
      start();
      afterPoint = true;
    } else if (c == u',') {
      pattern.thousands = true;
    } else {
      text += c;
    }
  }
  (started ? pattern.suffix : pattern.prefix) = text;
  return pattern;
}

// The number as the pattern writes it, with the locale's separators.
QString Compose(const NumberPattern& pattern, const DecimalDigits& decimal, bool minus) {
  const QLocale locale;
  QString integer = decimal.Integer().rightJustified(pattern.minInteger, u'0');
  // Grouping follows the zero padding, so padded digits are grouped as well. Working from the
  // right keeps the remaining positions valid: 1234567 is split at 4, then at 1.
  if (pattern.thousands)
    for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
      integer.insert(at, locale.groupSeparator());
  QString fraction = decimal.Fraction(pattern.maxDecimals);
  while (fraction.size() > pattern.minDecimals && fraction.endsWith(u'0')) fraction.chop(1);
  QString number = minus ? u'-' + integer : integer;
  if (!fraction.isEmpty()) number += locale.decimalPoint() + fraction;
  return pattern.prefix + number + pattern.suffix;
}

}  // namespace

QString FormatFloat(const QString& pattern, double value) {
  // Infinity and NaN have no decimal digits to lay out.
  if (!std::isfinite(value)) return QLocale().toString(value);
  const QStringList sections = Sections(pattern);
  const auto own = [&](qsizetype index) {
    return index < sections.size() && !sections[index].isEmpty();
  };
  const bool negativeSection = value < 0 && own(1);
  // The section is chosen by the sign before rounding, and its decimals then decide whether the
  // value becomes zero.
  NumberPattern chosen = ParseSection(sections[negativeSection ? 1 : 0]);
  DecimalDigits decimal = ToDecimal(value);
  decimal.KeepDecimals(chosen.maxDecimals);
  // Zero has no integer digits, so a zero section of plain text such as "off" writes just that
  // text.
  if (decimal.IsZero() && own(2)) return Compose(ParseSection(sections[2]), decimal, false);
  // A value rounded to zero loses its sign, so -0.004 with "0.00" gives zero without a minus. A
  // negative section marks the sign by its own text.
  return Compose(chosen, decimal, decimal.negative && !decimal.IsZero() && !negativeSection);
}

QString FormatFixed(double value, int precision, int digits) {
  if (!std::isfinite(value)) return QLocale().toString(value);
  precision = std::clamp(precision, 1, 15);
  digits = std::clamp(digits, 0, 18);
  DecimalDigits decimal = ToDecimal(value);
  // The tighter limit wins, in a single rounding: 1234.567 with precision 5 and 2 decimals keeps
  // min(5, 4 + 2) = 5 digits, then is filled up to two decimals, 1234.60.
  decimal.KeepDigits(std::min(precision, decimal.point + digits));
  // Tested after rounding, which can add an integer digit: 999.9 with precision 3 and no decimals
  // becomes 1000, whose point 4 exceeds 3.
  if (decimal.point > precision && !decimal.IsZero())
    return QLocale().toString(value, 'E', precision - 1);
  NumberPattern fixed;
  fixed.minInteger = 1;
  fixed.minDecimals = fixed.maxDecimals = digits;
  return Compose(fixed, decimal, decimal.negative && !decimal.IsZero());
}

}  // namespace qyl::forms
