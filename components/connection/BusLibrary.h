// The bus library as a loaded module: opened by full path, the three exports bound by name.
#pragma once

#include <QString>

#include "bus/QylMsBus.h"
#include "library/LoadedLibrary.h"

class BusLibrary {
 public:
  // Opens the file and binds the exports; false (and closed) when the file or an export is
  // missing.
  bool Open(const QString& path);
  void Close();
  bool IsOpen() const { return module_.IsOpen(); }

  TCreateClassInstanceFn Create = nullptr;
  TDestroyClassInstanceFn Destroy = nullptr;
  TGetDLLVersionFn Version = nullptr;

 private:
  qyl::LoadedLibrary module_;
};
