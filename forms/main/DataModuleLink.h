// The data module exists before the main window: this link stands for the window until it
// exists, then forwards to it (FormMain). Before that the module's calls do nothing.
#pragma once

#include "forms/main/TFormMain.h"

// Passes each call straight to the window and keeps no state. FormMain is tested anew on each
// call, so forwarding starts as soon as it is set, with nothing to register. Calls made before
// that are dropped, not queued: the window does not receive them later. A method added to either
// interface needs the same test here, and one that returns a value needs an answer for the time
// without a window.
class TDataModuleLink final : public TDataModuleHost, public TDataModuleDialogs {
 public:
  void DisconnectSystem() override {
    if (FormMain) FormMain->DisconnectSystem();
  }
  void ShowSensorValue(int raw, bool alarm, bool locked) override {
    if (FormMain) FormMain->ShowSensorValue(raw, alarm, locked);
  }
  void ShowPumpStates(const int* states, int pumpCount) override {
    if (FormMain) FormMain->ShowPumpStates(states, pumpCount);
  }
  void ShowLightDimmerStates(const int* flags, const int* levels, int lightCount, int moonCount) override {
    if (FormMain) FormMain->ShowLightDimmerStates(flags, levels, lightCount, moonCount);
  }
  void ShowPumpDimmerStates(const int* flags, const int* levels, int pumpCount) override {
    if (FormMain) FormMain->ShowPumpDimmerStates(flags, levels, pumpCount);
  }
  void ShowOutputStates(const int* states, int maxOutputs) override {
    if (FormMain) FormMain->ShowOutputStates(states, maxOutputs);
  }
  void StepTestSms() override {
    if (FormMain) FormMain->StepTestSms();
  }
  void RefreshStatus(int flags, bool lockedNow) override {
    if (FormMain) FormMain->RefreshStatus(flags, lockedNow);
  }
  // Without a window the answer is false: nothing is reported to wait for.
  bool SaveWaitsForSmsData() override { return FormMain && FormMain->SaveWaitsForSmsData(); }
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
  // The result is null while there is no window, so the caller has to test it before use.
  std::unique_ptr<TLoadProgressView> OpenLoadProgress() override {
    return FormMain ? FormMain->OpenLoadProgress() : nullptr;
  }
  // Without a window nobody can choose a mapping, so the result is Cancel and the model is left
  // untouched.
  TMappingResult RunDeviceMapping(TDeviceMappingModel& model) override {
    return FormMain ? FormMain->RunDeviceMapping(model) : TMappingResult::Cancel;
  }
};
