/*
 * Loads the module, then binds its exports all or nothing: with one missing it closes again, so no
 * pointer is kept into an unloaded module.
 */
#include "connection/BusLibrary.h"

bool BusLibrary::Open(const QString& path) {
  Close();
  if (!module_.Open(path)) return false;
  Create = module_.Export<TCreateClassInstanceFn>("_CreateClassInstance");
  Destroy = module_.Export<TDestroyClassInstanceFn>("_DestroyClassInstance");
  Version = module_.Export<TGetDLLVersionFn>("_GetDLLVersion");
  if (Create && Destroy && Version) return true;
  Close();
  return false;
}

void BusLibrary::Close() {
  module_.Close();
  Create = nullptr;
  Destroy = nullptr;
  Version = nullptr;
}
