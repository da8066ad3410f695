// The PE reader over any bytes: a file is read or refused with a PeError, and whatever a caller
// may ask of a file that was read is answered or refused the same way.
#include <cstddef>
#include <cstdint>

#include "pe/PeFile.h"
#include "pe/PeStringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const qyl::PeFile file = qyl::PeFile::FromBytes({data, data + size});
    for (const qyl::Resource& resource : file.Resources()) {
      const auto bytes = file.ResourceData(resource);
      if (resource.type.Matches(qyl::kResourceString)) qyl::DecodeStringBlock(bytes);
    }
    file.FindExport("_MaxStrings");
    file.LoadString(0);
    file.Version();
  } catch (const qyl::PeError&) {
  }
  return 0;
}
