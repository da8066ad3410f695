#include "BusLibrary.h"

#include <dlfcn.h>

bool BusLibrary::Open(const QString& path) {
  Close();
  handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return false;
  Create = reinterpret_cast<TCreateClassInstanceFn>(dlsym(handle_, "_CreateClassInstance"));
  Destroy = reinterpret_cast<TDestroyClassInstanceFn>(dlsym(handle_, "_DestroyClassInstance"));
  Version = reinterpret_cast<TGetDLLVersionFn>(dlsym(handle_, "_GetDLLVersion"));
  if (Create && Destroy && Version) return true;
  Close();
  return false;
}

void BusLibrary::Close() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  Create = nullptr;
  Destroy = nullptr;
  Version = nullptr;
}
