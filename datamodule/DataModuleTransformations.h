// The value transformations of the data module: eleven linear ones and three done in code, each
// named as the items and the sensor types ask for it. The owner binds the handlers of the three
// done in code.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "data/TCustomTransformation.h"
#include "data/TLinearTransformation.h"

class TDataModuleTransformations {
  std::vector<TBaseTransformation*> all_;  // in the order they are made; filled by the members below

 public:
  // The transformations become children of owner.
  explicit TDataModuleTransformations(QObject* owner);

  // Null when there is none of that name.
  TBaseTransformation* Find(const QString& name) const;
  const std::vector<TBaseTransformation*>& All() const { return all_; }

  TLinearTransformation* TransformationData;
  TLinearTransformation* TransformationCelsius;
  TLinearTransformation* TransformationFahrenheit;
  TLinearTransformation* TransformationPh;
  TLinearTransformation* TransformationConducibility;
  TLinearTransformation* TransformationConducibilityMs;
  TLinearTransformation* TransformationDensityOld;
  TLinearTransformation* TransformationDensityKg;
  TLinearTransformation* TransformationDensity;
  TLinearTransformation* TransformationGravity;
  TLinearTransformation* TransformationIdentity;
  TCustomTransformation* TransformationDensitySemiOld;
  TCustomTransformation* TransformationPsu;
  TCustomTransformation* TransformationRedox;

 private:
  TLinearTransformation* Linear(QObject* owner, const char* name, double a, double b, double c, double d);
  TCustomTransformation* Custom(QObject* owner, const char* name);
};
