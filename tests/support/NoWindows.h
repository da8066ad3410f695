// The data module's host and dialogs without windows, for tests and benchmarks: every call is
// taken and does nothing, a mapping dialog is cancelled. Derive to watch a call.
#pragma once

#include <memory>

#include "datamodule/DataModuleInterfaces.h"
#include "datamodule/LoadProgressView.h"

class TNoWindows : public TDataModuleHost, public TDataModuleDialogs {
 public:
  void DisconnectSystem() override {}
  void ShowFileSystemProgress(int, TUpdateProgressView*) override {}
  void ShowSensorValue(int, bool, bool) override {}
  void ShowPumpStates(const int*, int) override {}
  void ShowLightDimmerStates(const int*, const int*, int, int) override {}
  void ShowPumpDimmerStates(const int*, const int*, int) override {}
  void ShowOutputStates(const int*, int) override {}
  void StepTestSms() override {}
  void RefreshStatus(int, bool) override {}
  bool SaveWaitsForSmsData() override { return false; }
  void ShowWaitBox(const QString&, const QString&) override {}
  void SetWaitText(const QString&) override {}
  void CloseWaitBox() override {}
  void SetBusyCursor(bool) override {}
  std::unique_ptr<TLoadProgressView> OpenLoadProgress() override { return nullptr; }
  TMappingResult RunDeviceMapping(TDeviceMappingModel&) override { return TMappingResult::Cancel; }
};
