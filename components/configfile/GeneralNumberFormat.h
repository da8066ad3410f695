// Numbers as configuration files write them: the general format with up to 15 significant
// digits, no thousands separator, trailing zeros and a needless separator dropped, exponent
// notation ("1.5E20", "1E-6") only beyond 15 integer digits or below 0.00001.
#pragma once

#include <QChar>
#include <QString>

QString FormatGeneralNumber(double value, QChar decimalSeparator);

// The decimal separator of the user's regional settings.
QChar SystemDecimalSeparator();
