// Writing resources: a resource tree serialised for a section, and a PE file whose resources are
// replaced by a new tree (the other sections stay as they are).
#pragma once

#include <cstdint>
#include <vector>

#include "pe/PeFile.h"

namespace qyl {

struct ResourceItem {
  ResourceKey type;
  ResourceKey name;
  uint16_t language = 0;
  uint32_t codePage = 0;
  std::vector<uint8_t> data;
};

// Every resource of the file with a copy of its data.
std::vector<ResourceItem> CopyResources(const PeFile& file);

// The bytes of a resource section holding the items, for a section placed at sectionRva.
std::vector<uint8_t> BuildResourceSection(const std::vector<ResourceItem>& items, uint32_t sectionRva);

// The file's bytes with its resources replaced by the items. When the resource section is the
// last section of the file it is rebuilt in place, otherwise a new section is appended and the
// old one is left unused. Throws PeError when the file has no room for that (no free section
// header, data after the last section, a signature).
std::vector<uint8_t> ReplaceResources(const PeFile& file, const std::vector<ResourceItem>& items);

}  // namespace qyl
