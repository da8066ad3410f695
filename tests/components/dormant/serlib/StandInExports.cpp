// The stand-in's three exports: libSerQylDL.so 5.0.
#include "tests/components/dormant/serlib/SerialStandIn.h"

// C linkage keeps the names unmangled and default visibility exports them even from a build with
// hidden symbols, so they can be looked up by name.
#define SER_EXPORT extern "C" __attribute__((visibility("default")))

SER_EXPORT TSerInterface* _CreateClassInstance() { return CreateStandIn(); }

SER_EXPORT void _DestroyClassInstance(TSerInterface* object) { DestroyStandIn(object); }

SER_EXPORT int32_t _GetDLLVersion(FILE_VERSION_DATA* version) {
  if (!version) return 0;
  *version = {5, 0, 0, 0};
  return 1;
}
