// Numbers as the pages write them, with the locale's decimal and thousands separators. A value is
// taken to its 15 significant digits first and then rounded half away from zero, so 0.15 with one
// decimal is 0.2 as the user reads it.
#pragma once

#include <QString>

namespace qyl::forms {

// A number pattern with up to three sections "positive;negative;zero" (an empty or missing
// section takes the first, the negative value then with a minus sign). In a section, "0" is a
// digit always shown, "#" a digit shown when it counts, the first "." the decimal separator and a
// "," anywhere groups the thousands; text before the first and after the last digit, quoted or
// not, is written around the number.
QString FormatFloat(const QString& pattern, double value);
// Fixed notation with `digits` decimals of a value rounded to `precision` significant digits;
// scientific notation when the integer part needs more than `precision` digits.
QString FormatFixed(double value, int precision, int digits);

}  // namespace qyl::forms
