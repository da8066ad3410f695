// The export directory: names, their ordinals and the RVAs they lead to.
#include <algorithm>

#include "PeFile.h"

namespace qylpe {
namespace {

constexpr size_t kMaxExportNameLength = 1024;

}  // namespace

void PeFile::ParseExports() {
  const DataDirectory directory = Directory(0);
  if (directory.rva == 0) return;
  const PeBytes in(bytes_);
  const uint64_t at = RequireRva(directory.rva, 40, "export directory");
  const uint32_t ordinalBase = in.U32(at + 16, "export directory");
  const uint32_t functionCount = in.U32(at + 20, "export directory");
  const uint32_t nameCount = in.U32(at + 24, "export directory");
  const uint64_t functions = RequireRva(in.U32(at + 28, "export directory"), 4ull * functionCount, "export address table");
  const uint64_t names = RequireRva(in.U32(at + 32, "export directory"), 4ull * nameCount, "export name table");
  const uint64_t ordinals = RequireRva(in.U32(at + 36, "export directory"), 2ull * nameCount, "export ordinal table");

  for (uint32_t i = 0; i < nameCount; ++i) {
    const uint16_t index = in.U16(ordinals + 2ull * i, "export ordinal table");
    if (index >= functionCount) throw PeError("export ordinal out of range");
    // The name runs to its terminating zero, inside the file data of one section.
    const uint32_t nameRva = in.U32(names + 4ull * i, "export name table");
    const uint64_t nameAt = RequireRva(nameRva, 1, "export name");
    uint64_t end = nameAt;
    const uint64_t limit = std::min<uint64_t>(nameAt + kMaxExportNameLength, in.Size());
    while (end < limit && bytes_[end] != 0) ++end;
    if (end == limit || !RvaToOffset(nameRva, end - nameAt + 1))
      throw PeError("export name is not terminated");
    Export e;
    e.name.assign(bytes_.begin() + static_cast<ptrdiff_t>(nameAt), bytes_.begin() + static_cast<ptrdiff_t>(end));
    e.ordinal = ordinalBase + index;
    e.rva = in.U32(functions + 4ull * index, "export address table");
    e.forwarded = e.rva >= directory.rva && e.rva - directory.rva < directory.size;
    e.fileOffset = RvaToOffset(e.rva, 0);
    exports_.push_back(std::move(e));
  }
}

}  // namespace qylpe
