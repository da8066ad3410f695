// The refresh of a connected system never stays stopped once an operation that stops it ends,
// however it ends: without its ticks a lost link would go unnoticed and the window would show the
// system connected for good.
#pragma once

#include <cstdint>

#include "datamodule/TNauriDataModule.h"

class TRefreshRestore {
 public:
  explicit TRefreshRestore(TNauriDataModule& module) : TRefreshRestore(module, module.RefreshMode) {}
  TRefreshRestore(TNauriDataModule& module, uint8_t mode) : module_(module), mode_(mode) {}
  // The refresh left stopped on a system still connected runs again in the mode given (by default
  // its mode of the start).
  ~TRefreshRestore() {
    if (module_.RefreshMode == 0 && module_.IsConnected()) module_.SetRefreshMode(mode_);
  }
  TRefreshRestore(const TRefreshRestore&) = delete;
  TRefreshRestore& operator=(const TRefreshRestore&) = delete;

 private:
  TNauriDataModule& module_;
  uint8_t mode_;
};
