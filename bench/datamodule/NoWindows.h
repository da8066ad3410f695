// The data module's windows for a benchmark: every call taken, nothing shown.
#pragma once

#include "datamodule/DataModuleInterfaces.h"

// Implements both interfaces without any state, so one object can serve as host and as dialogs at
// once. A new pure virtual method in either interface needs an override here, or the class can no
// longer be instantiated.
class NoWindows final : public TDataModuleHost, public TDataModuleDialogs {
 public:
  void DisconnectSystem() override {}
  void ShowSensorValue(int, bool, bool) override {}
  void ShowPumpStates(const int*, int) override {}
  void ShowLightDimmerStates(const int*, const int*, int, int) override {}
  void ShowPumpDimmerStates(const int*, const int*, int) override {}
  void ShowOutputStates(const int*, int) override {}
  void StepTestSms() override {}
  void RefreshStatus(int, bool) override {}
  // The only call with an answer: no save is held back.
  bool SaveWaitsForSmsData() override { return false; }
  void ShowWaitBox(const QString&, const QString&) override {}
  void SetWaitText(const QString&) override {}
  void CloseWaitBox() override {}
  void SetBusyCursor(bool) override {}
};
