// Reads a number written with either "." or "," as decimal separator.
#pragma once

#include <QChar>
#include <QString>

// With the system's decimal separator.
bool ParseFloatAnySeparator(const QString& text, double* value);
// With the given decimal separator in place of the system's.
bool ParseFloatAnySeparator(const QString& text, double* value, QChar decimalSeparator);
