/*
 * Builds the data module's value transformations and finds them by object name. The constructor's
 * initialisers call Linear and Custom, which create an object, name it and append it to the shared
 * list that Find walks. That works only because the list is declared before the transformation
 * pointers: members are initialised in declaration order, so the list exists before the first
 * append.
 */
#include "datamodule/DataModuleTransformations.h"

// user = (A x + B) / (C x + D). Day numbers count from 1 January 2000; temperatures are tenths
// of a degree Celsius (0 °C is 32.0 °F exactly).
TDataModuleTransformations::TDataModuleTransformations(QObject* owner)
    : TransformationData(Linear(owner, "TransformationData", 1, 36526, 0, 1)),
      TransformationCelsius(Linear(owner, "TransformationCelsius", 1, 0, 0, 10)),
      TransformationFahrenheit(Linear(owner, "TransformationFahrenheit", 180, 32000, 0, 1000)),
      TransformationPh(Linear(owner, "TransformationPh", 1, 0, 0, 100)),
      TransformationConducibility(Linear(owner, "TransformationConducibility", 10, 0, 0, 1)),
      TransformationConducibilityMs(Linear(owner, "TransformationConducibilityMs", 1, 0, 0, 100)),
      TransformationDensityOld(Linear(owner, "TransformationDensityOld", 0.005545296167, 993.961324, 0, 1)),
      TransformationDensityKg(Linear(owner, "TransformationDensityKg", 0.000005545296167, 0.993961324, 0, 1)),
      TransformationDensity(Linear(owner, "TransformationDensity", 900, 161319923, 0, 162300)),
      TransformationGravity(Linear(owner, "TransformationGravity", 900, 161319923, 0, 161894250)),
      TransformationIdentity(Linear(owner, "TransformationIdentity", 1, 0, 0, 1)),
      TransformationDensitySemiOld(Custom(owner, "TransformationDensitySemiOld")),
      TransformationPsu(Custom(owner, "TransformationPsu")),
      TransformationRedox(Custom(owner, "TransformationRedox")) {}

// The match is exact and case-sensitive, and the first hit in creation order wins, so names have
// to stay unique.
TBaseTransformation* TDataModuleTransformations::Find(const QString& name) const {
  for (TBaseTransformation* transformation : all_) {
    if (transformation->objectName() == name) return transformation;
  }
  return nullptr;
}

// The coefficients are passed in the order of the formula. With Fahrenheit's 180, 32000, 0, 1000 a
// raw 250 gives (180 * 250 + 32000) / 1000 = 77, while Celsius gives 250 / 10 = 25.
TLinearTransformation* TDataModuleTransformations::Linear(QObject* owner, const char* name, double a, double b,
                                                          double c, double d) {
  auto* transformation = new TLinearTransformation(owner);
  transformation->setObjectName(name);
  transformation->SetCoeffs({a, b, c, d});
  all_.push_back(transformation);
  return transformation;
}

// No coefficients are set here: the conversion comes from handlers that are bound later.
TCustomTransformation* TDataModuleTransformations::Custom(QObject* owner, const char* name) {
  auto* transformation = new TCustomTransformation(owner);
  transformation->setObjectName(name);
  all_.push_back(transformation);
  return transformation;
}
