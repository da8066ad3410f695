// The data module exists before the main window: this link stands for the window until it
// exists, then forwards to it (FormMain). Before that the module's calls do nothing.
#pragma once

#include "forms/main/TFormMain.h"

class TDataModuleLink final : public TDataModuleHost, public TDataModuleDialogs {
 public:
  void DisconnectSystem() override {
    if (FormMain) FormMain->DisconnectSystem();
  }
  void ShowWaitBox(const QString& caption, const QString& text) override {
    if (FormMain) FormMain->ShowWaitBox(caption, text);
  }
  void SetWaitText(const QString& text) override {
    if (FormMain) FormMain->SetWaitText(text);
  }
  void CloseWaitBox() override {
    if (FormMain) FormMain->CloseWaitBox();
  }
  void SetBusyCursor(bool busy) override {
    if (FormMain) FormMain->SetBusyCursor(busy);
  }
  void ShowFileSystemProgress(int percent, TUpdateProgressView* form) override {
    if (FormMain) FormMain->ShowFileSystemProgress(percent, form);
  }
  std::unique_ptr<TLoadProgressView> OpenLoadProgress() override {
    return FormMain ? FormMain->OpenLoadProgress() : nullptr;
  }
  TMappingResult RunDeviceMapping(TDeviceMappingModel& model) override {
    return FormMain ? FormMain->RunDeviceMapping(model) : TMappingResult::Cancel;
  }
};
