// user = (A x + B) / (C x + D) for the device value x, and its inverse.
#pragma once

#include <QList>

#include "data/TBaseTransformation.h"

class TLinearTransformation : public TBaseTransformation {
  Q_OBJECT

 public:
  explicit TLinearTransformation(QObject* owner = nullptr) : TBaseTransformation(owner) {}

  double CoeffA = 1;
  double CoeffB = 0;
  double CoeffC = 0;
  double CoeffD = 1;

  // The four coefficients together, in the order A, B, C, D ("Coeffs").
  QList<double> Coeffs() const { return {CoeffA, CoeffB, CoeffC, CoeffD}; }
  bool SetCoeffs(const QList<double>& coeffs);

 protected:
  int DoTransform(double deviceValue, double* userValue) override;
  int DoAntiTransform(double userValue, double* deviceValue) override;
};
