// A test bus library: the three exports of libQylMsBus.so over a FakeBus, reporting the
// version given at build time.
#include "tests/components/connection/FakeBus.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT TQylMSBus* _CreateClassInstance() { return new FakeBus; }

EXPORT void _DestroyClassInstance(TQylMSBus* bus) { delete static_cast<FakeBus*>(bus); }

EXPORT int32_t _GetDLLVersion(TFileVersionData* version) {
  if (!version) return 0;
  *version = {FAKE_MAJOR, FAKE_MINOR, 0, 0};
  return 1;
}
