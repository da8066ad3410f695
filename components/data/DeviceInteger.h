// A user value on its way to the device: the nearest integer, and only one that the element's
// bits can hold in either reading, signed or unsigned (-2^(n-1) .. 2^n - 1 for n bits). The
// element keeps the low n bits, so -100 and 65436 both become 0xFF9C in two bytes.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

inline std::optional<int64_t> DeviceInteger(double value, int bytes) {
  if (bytes < 1 || bytes > 4) return std::nullopt;
  const int bits = bytes * 8;
  const double rounded = std::round(value);
  if (!(rounded >= -std::ldexp(1.0, bits - 1) && rounded <= std::ldexp(1.0, bits) - 1))
    return std::nullopt;
  return static_cast<int64_t>(rounded);
}
