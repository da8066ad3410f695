// The PE reader over any bytes: a file is read or refused with a PeError, and whatever a caller
// may ask of a file that was read is answered or refused the same way.
#include <cstddef>
#include <cstdint>

#include "PeFile.h"
#include "PeStringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const qylpe::PeFile file = qylpe::PeFile::FromBytes({data, data + size});
    for (const qylpe::Resource& resource : file.Resources()) {
      const auto bytes = file.ResourceData(resource);
      if (resource.type.Matches(qylpe::kResourceString)) qylpe::DecodeStringBlock(bytes);
    }
    file.FindExport("_MaxStrings");
    file.LoadString(0);
    file.Version();
  } catch (const qylpe::PeError&) {
  }
  return 0;
}
