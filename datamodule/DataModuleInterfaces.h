// What the data module asks of the windows around it. The main window implements both; tests
// implement them with recorders, so the module runs without a window.
#pragma once

#include <QString>
#include <memory>

#include "datamodule/LoadProgressView.h"
#include "datamodule/TDeviceMappingModel.h"

class TUpdateProgressView;

// The main window's side.
class TDataModuleHost {
 public:
  // Disconnects the system as the user's own disconnect does.
  virtual void DisconnectSystem() = 0;
  // The web file-system image's progress on the Ethernet page, and one step on the update form
  // when one is given.
  virtual void ShowFileSystemProgress(int percent, TUpdateProgressView* form) = 0;

  // What the refresh tick hands to the live views after each poll; they only display.
  // A sensor's raw value (-0x8000: none), its alarm and whether a program of it is locked.
  virtual void ShowSensorValue(int raw, bool alarm, bool locked) = 0;
  // The current pump module's pump states (-1: no data).
  virtual void ShowPumpStates(const int* states, int pumpCount) = 0;
  // The current light dimmer's channels, lights first, then moons: state flags and levels.
  virtual void ShowLightDimmerStates(const int* flags, const int* levels, int lightCount, int moonCount) = 0;
  virtual void ShowPumpDimmerStates(const int* flags, const int* levels, int pumpCount) = 0;
  // The polled power unit's output state codes (1: no data, -1: no such output).
  virtual void ShowOutputStates(const int* states, int maxOutputs) = 0;
  // After each SMS status poll that reached the module: the next step of the test messages.
  virtual void StepTestSms() = 0;
  // The status mask of the tick and whether a program was locked by its time limit during it.
  virtual void RefreshStatus(int flags, bool lockedNow) = 0;
  // A configuration save waits for the module data to be read.
  virtual bool SaveWaitsForSmsData() = 0;

 protected:
  ~TDataModuleHost() = default;
};

// The small windows the module shows while it works.
class TDataModuleDialogs {
 public:
  // The modeless wait box with its caption and text; a second call changes both.
  virtual void ShowWaitBox(const QString& caption, const QString& text) = 0;
  virtual void SetWaitText(const QString& text) = 0;
  virtual void CloseWaitBox() = 0;
  // The hourglass over the whole application, or the default cursor again.
  virtual void SetBusyCursor(bool busy) = 0;
  // A new load-progress window, shown; none when there is no window to show it in.
  virtual std::unique_ptr<TLoadProgressView> OpenLoadProgress() = 0;
  // Asks the user, in the modal dialog of the model's kind, which file device goes to which
  // connected device; the choices stay in the model.
  virtual TMappingResult RunDeviceMapping(TDeviceMappingModel& model) = 0;

 protected:
  ~TDataModuleDialogs() = default;
};
