// A user value on its way to the device: the nearest integer, and only one that an element of
// the given width and signedness can hold.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

inline std::optional<int64_t> DeviceInteger(double value, int bytes, bool isSigned) {
  if (bytes < 1 || bytes > 4) return std::nullopt;
  const int bits = bytes * 8;
  const double low = isSigned ? -std::ldexp(1.0, bits - 1) : 0.0;
  const double high = isSigned ? std::ldexp(1.0, bits - 1) - 1 : std::ldexp(1.0, bits) - 1;
  const double rounded = std::round(value);
  if (!(rounded >= low && rounded <= high)) return std::nullopt;
  return static_cast<int64_t>(rounded);
}
