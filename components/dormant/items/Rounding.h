// User values on their way to device integers: rounded to the nearest integer, halves away from
// zero; a value beyond the int range (or not a number) saturates, so no write accepts it.
#pragma once

#include <climits>
#include <cmath>

inline int RoundToInt(double value) {
  if (!(value >= INT_MIN && value <= INT_MAX)) return value > 0 ? INT_MAX : INT_MIN;
  return static_cast<int>(std::round(value));
}
