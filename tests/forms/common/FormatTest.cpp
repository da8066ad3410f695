/*
 * Dates, times and numbers are turned into text by pattern, and numbers also by precision and
 * digits. The formatting calls take no locale: they follow the default one, so each case puts a
 * LocaleScope in place before it formats and the former default returns when the scope ends.
 */
#include "datetime/DateTimeFormat.h"
#include "tests/forms/common/FormsFixture.h"
#include "forms/common/NumberFormat.h"

namespace {

using namespace qyl::forms;

const QLocale kBritish(QLocale::English, QLocale::UnitedKingdom);
const QLocale kItalian(QLocale::Italian, QLocale::Italy);
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kFinnish(QLocale::Finnish, QLocale::Finland);

using FormatTest = FormsTest;

TEST_F(FormatTest, DateTimePatterns) {
  // Day, month, hour, minute and second are all single digits, so padded and unpadded fields
  // differ, and month 3 cannot be mistaken for minute 5.
  const QDateTime saturday(QDate(2026, 3, 7), QTime(9, 5, 3));
  const QDateTime midnight(QDate(2026, 12, 25), QTime(0, 0));
  struct Case {
    const QLocale& locale;
    const char* pattern;
    const QDateTime& value;
    const char* text;
  };
  // In a pattern "/" and ":" stand for the locale's separators, hence the dots in the German date
  // and the Finnish time, while quoted text is copied as it is. Five d's give the short date and
  // six the long one; "c" gives date and time but leaves the time out at midnight.
  const Case cases[] = {
      {kBritish, "hh:nn", saturday, "09:05"},
      {kBritish, "h:n:s", saturday, "9:5:3"},
      {kBritish, "HH:NN:SS", saturday, "09:05:03"},
      {kBritish, "hh:mm", saturday, "09:05"},  // m right after an hour is the minute
      {kBritish, "mm/yyyy", saturday, "03/2026"},
      {kBritish, "dd/mm/yyyy", saturday, "07/03/2026"},
      {kBritish, "d/m/yy", saturday, "7/3/26"},
      {kBritish, "dd-mm-yy_hh-nn", saturday, "07-03-26_09-05"},
      {kBritish, "dd'_'mm'_'yyyy'_'hh'_'nn'_'ss", saturday, "07_03_2026_09_05_03"},
      {kBritish, "\"at\" hh", saturday, "at 09"},
      {kBritish, "yyyy Q", saturday, "2026 Q"},  // a letter that is no field stands for itself
      {kBritish, "ddd dddd mmm mmmm", saturday, "Sat Saturday Mar March"},
      {kItalian, "ddd dddd mmm mmmm", saturday, "sab sabato mar marzo"},
      {kBritish, "ddddd", saturday, "07/03/2026"},
      {kItalian, "ddddd", saturday, "07/03/26"},
      {kBritish, "dddddd", saturday, "Saturday, 7 March 2026"},
      {kItalian, "dddddd", saturday, "sabato 7 marzo 2026"},
      {kBritish, "t", saturday, "09:05"},
      {kBritish, "tt", saturday, "09:05:03"},
      {kItalian, "tt", saturday, "09:05:03"},
      {kBritish, "ddddd hh:nn", saturday, "07/03/2026 09:05"},
      {kBritish, "c", saturday, "07/03/2026 09:05:03"},
      {kBritish, "c", midnight, "25/12/2026"},
      {kGerman, "dd/mm/yyyy", saturday, "07.03.2026"},
      {kFinnish, "hh:nn", saturday, "09.05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString() + " " + c.pattern);
    // Must be a named object that lives until the end of the loop body; a temporary would restore
    // the old locale before the formatting.
    const LocaleScope scope(c.locale);
    EXPECT_EQ(FormatDateTime(c.pattern, c.value), c.text);
  }
}

TEST_F(FormatTest, NumberPatterns) {
  struct Case {
    const QLocale& locale;
    const char* pattern;
    double value;
    const char* text;
  };
  // A "0" forces a digit and a "#" shows one only if needed, so 0.5 is "0.50" under "#0.00" but
  // ".5" under "#.##". Semicolons part the formats for positive, negative and zero. The choice of
  // zero follows rounding: 0.01 becomes 0.0 at one decimal and takes the third. An empty second
  // part falls back to the first with a minus sign, so -3 gives "-3.0".
  const Case cases[] = {
      {kBritish, "0.0", 2.25, "2.3"},  // half away from zero
      {kBritish, "0.0", -2.25, "-2.3"},
      {kBritish, "0.0", 0.15, "0.2"},  // as the user reads it, not as the binary value lies
      {kBritish, "0.0", -0.04, "0.0"},  // no minus sign on a zero
      {kBritish, "0", 9.5, "10"},
      {kBritish, "0.00", 9.999, "10.00"},
      {kBritish, "#0.00", 3.14159, "3.14"},
      {kBritish, "#0.00", 0.5, "0.50"},
      {kBritish, "0.#", 1, "1"},
      {kBritish, "0.##", 1.5, "1.5"},
      {kBritish, "#.##", 0.5, ".5"},
      {kBritish, "000", 7, "007"},
      {kBritish, "#,##0.#", 1234567.89, "1,234,567.9"},
      {kBritish, "#,##0", 999, "999"},
      {kBritish, "0.0 \"mV\"", 25, "25.0 mV"},
      {kBritish, "0.0;(0.0)", -2.5, "(2.5)"},
      {kBritish, "0.0;;\"zero\"", 0.01, "zero"},
      {kBritish, "0.0;;\"zero\"", -3, "-3.0"},
      {kItalian, "0.0", 2.25, "2,3"},
      {kItalian, "#,##0.00", 1234.5, "1.234,50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString() + " " + c.pattern + " " + std::to_string(c.value));
    const LocaleScope scope(c.locale);
    EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text);
  }
}

TEST_F(FormatTest, FixedNotation) {
  struct Case {
    const QLocale& locale;
    double value;
    int precision;
    int digits;
    const char* text;
  };
  // The value is first rounded to the precision in significant digits, then written with the given
  // decimals: 1234.56 at 5 becomes 1234.6 and then "1234.60". A whole part longer than the
  // precision switches to scientific notation, where the decimals asked for no longer count:
  // 123456 has six digits against 5 and gives "1.2346E+05".
  const Case cases[] = {
      {kBritish, 25.345, 5, 2, "25.35"},
      {kBritish, 7, 5, 1, "7.0"},
      {kBritish, 1234.56, 5, 2, "1234.60"},  // five significant digits, then padded
      {kBritish, -0.004, 5, 2, "0.00"},
      {kBritish, -12.5, 4, 0, "-13"},
      {kBritish, 0.0625, 4, 3, "0.063"},
      {kBritish, 123456, 5, 1, "1.2346E+05"},
      {kItalian, 8.21, 5, 2, "8,21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value));
    const LocaleScope scope(c.locale);
    EXPECT_EQ(FormatFixed(c.value, c.precision, c.digits), c.text);
  }
}

// Each block ends its scope, so the former default is back before the next locale is set.
TEST_F(FormatTest, Separators) {
  {
    const LocaleScope scope(kBritish);
    EXPECT_EQ(DateSeparator(), u'/');
    EXPECT_EQ(TimeSeparator(), u':');
  }
  {
    const LocaleScope scope(kGerman);
    EXPECT_EQ(DateSeparator(), u'.');
  }
  {
    const LocaleScope scope(kFinnish);
    EXPECT_EQ(TimeSeparator(), u'.');
  }
}

}  // namespace
