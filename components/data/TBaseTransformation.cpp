/*
 * Puts the subclass conversions behind the Enabled switch, so these two entry points reach
 * DoTransform and DoAntiTransform only while it is set.
 */
#include "data/TBaseTransformation.h"

int TBaseTransformation::Transform(double deviceValue, double* userValue) {
  if (Enabled) return DoTransform(deviceValue, userValue);
  *userValue = deviceValue;
  return 0;
}

int TBaseTransformation::AntiTransform(double userValue, double* deviceValue) {
  if (Enabled) return DoAntiTransform(userValue, deviceValue);
  *deviceValue = userValue;
  return 0;
}
