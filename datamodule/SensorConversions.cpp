#include "datamodule/SensorConversions.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// user = (3 x² + 103100 x) / 18050000, solved for x.
constexpr double kPsuSquare = 3;
constexpr double kPsuLinear = 103100;
constexpr double kPsuScale = 18050000;

// user = a x² + b x + c, solved for x.
constexpr double kDensityA = 1.214779661e-7;
constexpr double kDensityB = 0.004477994965;
constexpr double kDensityC = 998.837046;

// Values beyond an int (or not numbers) cannot be device values: they end at the nearest limit.
int Nearest(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::lround(std::clamp<double>(value, INT_MIN, INT_MAX)));
}

// The root x >= 0 of a x² + b x + c = 0; 0 when there is none.
int PositiveRoot(double a, double b, double c) {
  const double discriminant = b * b - 4 * a * c;
  if (discriminant < 0) return 0;
  return Nearest((std::sqrt(discriminant) - b) / (2 * a));
}

}  // namespace

double RedoxToUser(int raw) { return raw <= 0x7FFF ? raw : raw - 65536; }

int RedoxToDevice(double user) { return Nearest(user >= 0 ? user : user + 65536); }

double PsuToUser(int raw) {
  const double x = raw;
  return (kPsuSquare * x * x + kPsuLinear * x) / kPsuScale;
}

int PsuToDevice(double user) { return PositiveRoot(kPsuSquare, kPsuLinear, -kPsuScale * user); }

double DensitySemiOldToUser(int raw) {
  const double x = raw;
  return kDensityA * x * x + kDensityB * x + kDensityC;
}

int DensitySemiOldToDevice(double user) { return PositiveRoot(kDensityA, kDensityB, kDensityC - user); }
