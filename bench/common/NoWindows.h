// The data module's host and dialogs for benchmarks: no windows, every call does nothing, and a
// mapping dialog is cancelled.
#pragma once

#include "datamodule/TNauriDataModule.h"

class TNoWindows final : public TDataModuleHost, public TDataModuleDialogs {
 public:
  void DisconnectSystem() override {}
  void ShowFileSystemProgress(int, TUpdateProgressView*) override {}
  void ShowWaitBox(const QString&, const QString&) override {}
  void SetWaitText(const QString&) override {}
  void CloseWaitBox() override {}
  void SetBusyCursor(bool) override {}
  std::unique_ptr<TLoadProgressView> OpenLoadProgress() override { return nullptr; }
  TMappingResult RunDeviceMapping(TDeviceMappingModel&) override { return TMappingResult::Cancel; }
};
