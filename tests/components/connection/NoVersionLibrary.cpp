// A test library that lacks the version export.
#include "bus/QylMsBus.h"

extern "C" __attribute__((visibility("default"))) TQylMSBus* _CreateClassInstance() {
  return nullptr;
}
extern "C" __attribute__((visibility("default"))) void _DestroyClassInstance(TQylMSBus*) {}
