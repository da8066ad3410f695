// A conversion done by event handlers.
#pragma once

#include <functional>

#include "data/TBaseTransformation.h"

class TCustomTransformation : public TBaseTransformation {
  Q_OBJECT

 public:
  explicit TCustomTransformation(QObject* owner = nullptr) : TBaseTransformation(owner) {}

  // The handler finds the caller's preset in `converted` and replaces it.
  std::function<void(TCustomTransformation* sender, int ecuValue, double& converted)>
      OnConvertToUser;
  std::function<void(TCustomTransformation* sender, double userValue, int& converted)>
      OnConvertToEcu;

 protected:
  int DoTransform(double deviceValue, double* userValue) override;
  int DoAntiTransform(double userValue, double* deviceValue) override;
};
