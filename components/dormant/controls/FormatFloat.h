// Numbers by a picture of the class library's kind: "0" a digit always shown, "#" a digit shown
// when significant, the first "." the decimal point, a "," before it groups thousands, "E+"/"E-"
// (or "e+"/"e-") with the "0"s after it an exponent (always signed / signed only when negative),
// text in quotes and any other character as it stands. Up to three sections split by ";": for
// positive values, negative values (shown without a minus) and zero; a missing or empty section
// falls back to the first. The locale's separators are written. Literals are placed before and
// after the digits in their order.
#pragma once

#include <QString>

namespace qyl::dormant {

// An empty picture gives the general format.
QString FormatFloat(const QString& picture, double value);

}  // namespace qyl::dormant
