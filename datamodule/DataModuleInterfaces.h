// What the data module asks of the windows around it. The main window implements both; tests
// implement them with recorders, so the module runs without a window.
#pragma once

#include <QString>

// The main window's side.
class TDataModuleHost {
 public:
  // Disconnects the system as the user's own disconnect does.
  virtual void DisconnectSystem() = 0;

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

 protected:
  ~TDataModuleDialogs() = default;
};
