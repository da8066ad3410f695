// The bus library as a loaded module: dlopen by full path, the three exports bound with dlsym.
#pragma once

#include <QString>

#include "QylMsBus.h"

class BusLibrary {
 public:
  BusLibrary() = default;
  ~BusLibrary() { Close(); }
  BusLibrary(const BusLibrary&) = delete;
  BusLibrary& operator=(const BusLibrary&) = delete;

  // Opens the file and binds the exports; false (and closed) when the file or an export is
  // missing.
  bool Open(const QString& path);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

  TCreateClassInstanceFn Create = nullptr;
  TDestroyClassInstanceFn Destroy = nullptr;
  TGetDLLVersionFn Version = nullptr;

 private:
  void* handle_ = nullptr;
};
