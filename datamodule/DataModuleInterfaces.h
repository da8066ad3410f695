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
