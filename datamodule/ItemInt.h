// An item's value (a field, an element, a whole item) as the integer it holds: the data model
// keeps whole numbers as doubles, and the conversion truncates toward zero.
#pragma once

inline int ItemInt(double value) { return static_cast<int>(value); }
