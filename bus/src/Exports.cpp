// The three functions the library exports; everything else is reached through the bus object.
#include <new>

#include "bus/src/QylMSBusProtocol.h"

extern "C" {

QYLMSBUS_EXPORT TQylMSBus* _CreateClassInstance() { return new (std::nothrow) TQylMSBusProtocol(); }

QYLMSBUS_EXPORT void _DestroyClassInstance(TQylMSBus* bus) {
  delete static_cast<TQylMSBusProtocol*>(bus);  // leaves the bus and closes the port first
}

QYLMSBUS_EXPORT int32_t _GetDLLVersion(TFileVersionData* version) {
  if (!version) return 0;
  *version = {QYLMSBUS_VERSION_MAJOR, QYLMSBUS_VERSION_MINOR, QYLMSBUS_VERSION_RELEASE, QYLMSBUS_VERSION_BUILD};
  return 1;
}

}  // extern "C"
