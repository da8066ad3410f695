#include "data/TCustomTransformation.h"

#include <cmath>

namespace {
constexpr int kNoHandler = 2;

// Device integers are whole numbers: a value between two of them goes to the nearer one.
int NearestInt(double value) {
  if (!(std::fabs(value) < 2147483647.0)) return 0;
  return static_cast<int>(std::lround(value));
}
}  // namespace

int TCustomTransformation::DoTransform(double deviceValue, double* userValue) {
  if (!OnConvertToUser) return kNoHandler;
  OnConvertToUser(this, NearestInt(deviceValue), *userValue);
  return 0;
}

int TCustomTransformation::DoAntiTransform(double userValue, double* deviceValue) {
  if (!OnConvertToEcu) return kNoHandler;
  int converted = NearestInt(*deviceValue);
  OnConvertToEcu(this, userValue, converted);
  *deviceValue = converted;
  return 0;
}
