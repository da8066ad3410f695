// The resource writer over any file the reader accepts: the file's resources and one new string
// block are written back, as the translator does when it rewrites a text. The writer refuses
// with a PeError or writes a file no larger than the input plus the new section, aligned.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pe/PeResourceWriter.h"
#include "pe/PeStringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const qyl::PeFile file = qyl::PeFile::FromBytes({data, data + size});
    std::vector<qyl::ResourceItem> items = qyl::CopyResources(file);
    items.push_back({qyl::kResourceString, 1, qyl::kLanguageEnglishUs, 0,
                     qyl::EncodeStringBlock({u"English", u"fuzz"})});
    const uint64_t alignment = file.FileAlignment();
    const uint64_t section = qyl::BuildResourceSection(items, 0).size();
    const std::vector<uint8_t> out = qyl::ReplaceResources(file, items);
    if (out.size() > size + (section + alignment - 1) / alignment * alignment + alignment) std::abort();
  } catch (const qyl::PeError&) {
  }
  return 0;
}
