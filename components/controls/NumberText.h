// Numbers as the user's regional settings write them: the decimal and thousands separators of the
// default locale, the general format with up to 15 significant digits and no group separators.
#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace qyl::controls {

QChar DecimalSeparator();
QChar ThousandsSeparator();
QString FormatGeneral(double value);
// The text without surrounding blanks as a number; none when it is not one.
std::optional<double> ParseNumber(const QString& text);
// The nearer of the multiples of `step` below and above `value`, the upper one on a tie; the value
// itself for a step of 0.
double NearestStep(double value, double step);
// Half away from zero (2.5 -> 3, -2.5 -> -3), held inside the int range.
int RoundToInt(double value);

}  // namespace qyl::controls
