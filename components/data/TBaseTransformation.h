// Conversion between the integers a device stores and the values the user sees.
// A QObject so that items and fields hold it through QPointer and forget it when it goes.
#pragma once

#include <QObject>

class TBaseTransformation : public QObject {
  Q_OBJECT

 public:
  explicit TBaseTransformation(QObject* owner = nullptr) : QObject(owner) {}

  bool Enabled = true;

  // 0 on success, anything else is a failure (the output is then not used). A disabled
  // transformation copies its input and succeeds.
  int Transform(double deviceValue, double* userValue);
  int AntiTransform(double userValue, double* deviceValue);

 protected:
  virtual int DoTransform(double deviceValue, double* userValue) = 0;
  virtual int DoAntiTransform(double userValue, double* deviceValue) = 0;
};
