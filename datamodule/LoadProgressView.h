// The window that follows a configuration file's load or save, row by row. The data module steps
// it while a file is loaded; the main window opens it for a save the same way.
#pragma once

#include <cstdint>

enum TLoadProgressRow : uint8_t {
  kRowController = 1,
  kRowPowerUnits = 2,
  kRowSensors = 3,
  kRowPumps = 4,
  kRowEthernet = 5,
  kRowSms = 6,
};

enum TLoadProgressMode : uint8_t { kLoadProgressLoad = 1, kLoadProgressSave = 2 };

class TLoadProgressView {
 public:
  virtual ~TLoadProgressView() = default;
  // The texts of a load (1) or a save (2).
  virtual void SetLoadMode(uint8_t mode) = 0;
  // Marks a row as the running one; the current row again changes nothing.
  virtual void SetLoadStep(uint8_t row) = 0;
  // The running row's result: 0 failed, for the rest of the window's life; else done. The row is
  // then no longer shown running.
  virtual void SetLoadStepResult(uint8_t ok) = 0;
};
