/*
 * Converts with a quotient of two linear terms and solves the same equation for the device value
 * on the way back. A zero denominator returns 1 and leaves the output untouched.
 */
#include "data/TLinearTransformation.h"

bool TLinearTransformation::SetCoeffs(const QList<double>& coeffs) {
  if (coeffs.size() != 4) return false;
  CoeffA = coeffs[0];
  CoeffB = coeffs[1];
  CoeffC = coeffs[2];
  CoeffD = coeffs[3];
  return true;
}

int TLinearTransformation::DoTransform(double x, double* userValue) {
  const double denominator = CoeffC * x + CoeffD;
  if (denominator == 0) return 1;
  *userValue = (CoeffA * x + CoeffB) / denominator;
  return 0;
}

int TLinearTransformation::DoAntiTransform(double y, double* deviceValue) {
  // From y(Cx + D) = Ax + B follows x = (B - Dy) / (Cy - A). With A=2, B=10, C=0, D=1, device 5
  // gives 20, and back (10 - 20) / (0 - 2) = 5.
  const double denominator = CoeffC * y - CoeffA;
  if (denominator == 0) return 1;
  *deviceValue = (CoeffB - CoeffD * y) / denominator;
  return 0;
}
