/*
 * Turns a double into text by a picture string. FormatFloat splits the picture into sections,
 * picks one by the sign of the value, and has Parse reduce it to counts, flags and literal text.
 * Digits then writes the absolute value in plain form; for an exponent picture, Scientific first
 * scales it to a mantissa and passes that to Digits. The sign is kept out of these steps and is
 * added at the end, so the helpers work on magnitudes alone.
 */
#include "dormant/controls/FormatFloat.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "controls/NumberText.h"

namespace qyl::dormant {
namespace {

constexpr int kMaxSections = 3;

// The sections of a picture, split at the semicolons outside quotes.
QStringList Sections(const QString& picture) {
  QStringList sections{QString()};
  QChar quote;
  for (const QChar c : picture) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char(';') && sections.size() < kMaxSections) {
      sections.append(QString());
      continue;
    }
    sections.back().append(c);
  }
  return sections;
}

// For "#,##0.00" Parse gives intDigits 4, intZeros 1, fracDigits 2, fracZeros 2 and thousands
// true.
struct Picture {
  QString before, after;  // literal text around the digits
  int intZeros = 0;       // integer digits always shown
  int intDigits = 0;      // integer placeholders
  int fracZeros = 0;      // decimals always shown (up to the last "0")
  int fracDigits = 0;     // decimals at most
  bool thousands = false;
  bool scientific = false;
  bool expAlwaysSigned = false;
  QChar expLetter;
  int expDigits = 0;
};

Picture Parse(const QString& section) {
  Picture p;
  bool digitsSeen = false, point = false;
  const int n = static_cast<int>(section.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = section[i];
    QString* literal = digitsSeen ? &p.after : &p.before;
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const int end = section.indexOf(c, i + 1);
      literal->append(section.mid(i + 1, (end < 0 ? n : end) - i - 1));
      // An unclosed quote takes the rest of the section as literal text and ends the loop.
      i = end < 0 ? n : end;
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      digitsSeen = true;
      if (point) {
        ++p.fracDigits;
        // A "0" makes every decimal place before it fixed too: "0.#0" gives fracZeros 2.
        if (c == QLatin1Char('0')) p.fracZeros = p.fracDigits;
      } else {
        ++p.intDigits;
        if (c == QLatin1Char('0')) ++p.intZeros;
      }
    } else if (c == QLatin1Char('.') && !point && !p.scientific) {
      point = true;
      digitsSeen = true;
    } else if (c == QLatin1Char(',') && !point) {
      p.thousands = true;
    } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < n &&
               (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-')) && !p.scientific) {
      p.scientific = true;
      p.expLetter = c;
      p.expAlwaysSigned = section[i + 1] == QLatin1Char('+');
      for (i += 2; i < n && section[i] == QLatin1Char('0'); ++i) ++p.expDigits;
      // The inner loop stops one past the last exponent zero, so this step back offsets the ++i of
      // the outer loop; without it the next character would be lost.
      --i;
    } else {
      literal->append(c);
    }
  }
  return p;
}

QString Grouped(const QString& digits) {
  QString out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A separator goes where the digits still to come are a multiple of three: in "1234567" before
    // index 1 (six left) and index 4 (three left).
    if (i > 0 && (n - i) % 3 == 0) out.append(qyl::controls::ThousandsSeparator());
    out.append(digits[i]);
  }
  return out;
}

// |value| with the picture's digits, without exponent.
QString Digits(const Picture& p, double magnitude) {
  // Rounding happens here, at the most decimals allowed; the steps below only trim or pad text.
  // With "#.##", 0.5 becomes "0.50", loses its last zero and then its whole part, and ends as the
  // decimal separator and "5".
  const QString fixed = QString::number(magnitude, 'f', p.fracDigits);
  const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
  QString whole = dot < 0 ? fixed : fixed.left(dot);
  QString fraction = dot < 0 ? QString() : fixed.mid(dot + 1);
  while (fraction.size() > p.fracZeros && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  if (whole == QLatin1String("0") && p.intZeros == 0) whole.clear();
  while (whole.size() < p.intZeros) whole.prepend(QLatin1Char('0'));
  // Grouping comes after the zero padding so that padded zeros are grouped as well.
  if (p.thousands) whole = Grouped(whole);
  return fraction.isEmpty() ? whole : whole + qyl::controls::DecimalSeparator() + fraction;
}

QString Scientific(const Picture& p, double magnitude) {
  const int intDigits = std::max(p.intDigits, 1);
  // Zero is handled apart because its logarithm is not finite. Several integer placeholders keep
  // as many digits before the point: 12345 with "##0E+0" gets exponent 4 - 2 = 2 and mantissa
  // 123.45, shown as "123E+2".
  int exponent = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude))) - (intDigits - 1);
  double mantissa = magnitude / std::pow(10.0, exponent);
  // Rounding may carry into one digit more: the exponent takes it.
  if (std::round(mantissa * std::pow(10.0, p.fracDigits)) >= std::pow(10.0, intDigits + p.fracDigits)) {
    ++exponent;
    mantissa /= 10;
  }
  QString exp = QString::number(std::abs(exponent)).rightJustified(p.expDigits, QLatin1Char('0'));
  if (exponent < 0)
    exp.prepend(QLatin1Char('-'));
  else if (p.expAlwaysSigned)
    exp.prepend(QLatin1Char('+'));
  return Digits(p, mantissa) + p.expLetter + exp;
}

}  // namespace

QString FormatFloat(const QString& picture, double value) {
  if (picture.isEmpty() || !std::isfinite(value)) return qyl::controls::FormatGeneral(value);
  const QStringList sections = Sections(picture);
  int chosen = 0;
  // The section is chosen by the value before rounding, so a tiny negative number still uses the
  // negative section.
  if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) chosen = 1;
  if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) chosen = 2;
  const Picture p = Parse(sections[chosen]);
  const double magnitude = std::abs(value);
  const QString digits = p.scientific ? Scientific(p, magnitude) : Digits(p, magnitude);
  // A value that rounds to zero gets no minus: -0.001 with "0.00" gives "0.00".
  const bool minus = value < 0 && chosen == 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
  return (minus ? QStringLiteral("-") : QString()) + p.before + digits + p.after;
}

}  // namespace qyl::dormant
