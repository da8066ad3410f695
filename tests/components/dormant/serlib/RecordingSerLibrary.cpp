// The exports of the recording serial library; the version is given by the build.
#include "tests/components/dormant/serlib/RecordingSerLibrary.h"

#define SER_EXPORT extern "C" __attribute__((visibility("default")))

SER_EXPORT TSerInterface* _CreateClassInstance() { return new TRecordingSerLibrary(); }

SER_EXPORT void _DestroyClassInstance(TSerInterface* object) {
  delete static_cast<TRecordingSerLibrary*>(object);
}

#ifdef SER_VERSION_MAJOR
SER_EXPORT int32_t _GetDLLVersion(FILE_VERSION_DATA* version) {
  if (!version) return 0;
  *version = {SER_VERSION_MAJOR, SER_VERSION_MINOR, 0, 0};
  return 1;
}
#endif
