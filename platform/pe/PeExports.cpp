// The export directory: names, their ordinals and the RVAs they lead to.
#include <algorithm>
#include <unordered_set>

#include "pe/PeFile.h"

namespace qyl {
namespace {

constexpr size_t kMaxExportNameLength = 1024;

// The name runs to its terminating zero, inside the file data of one section.
std::string ReadExportName(const PeFile& file, uint32_t nameRva, MemoryBudget& budget) {
  const auto bytes = file.Bytes();
  const uint64_t nameAt = file.RequireRva(nameRva, 1, "export name");
  uint64_t end = nameAt;
  // The zero must come before this limit, so the longest accepted name has 1023 characters.
  const uint64_t limit = std::min<uint64_t>(nameAt + kMaxExportNameLength, bytes.size());
  while (end < limit && bytes[end] != 0) ++end;
  // The scan above knows only the end of the file; asking for the name plus its zero as one range
  // also refuses a name that runs past its section's data.
  if (end == limit || !file.RvaToOffset(nameRva, end - nameAt + 1)) throw PeError("export name is not terminated");
  budget.Spend(end - nameAt + MemoryBudget::kBlockOverhead, "export names");
  return std::string(bytes.begin() + static_cast<ptrdiff_t>(nameAt), bytes.begin() + static_cast<ptrdiff_t>(end));
}

}  // namespace

// Walks the name table, so a function exported by ordinal alone gets no entry. A directory RVA of
// 0 means the file exports nothing.
void PeFile::ParseExports(MemoryBudget& budget) {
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
  // Spent before the reserve, so a huge name count is refused before its memory is taken.
  budget.Spend(uint64_t(nameCount) * (sizeof(Export) + MemoryBudget::kBlockOverhead), "exports");
  exports_.reserve(nameCount);

  // Every name is listed once: two entries at one place would be the same name twice.
  std::unordered_set<uint32_t> nameRvas;
  for (uint32_t i = 0; i < nameCount; ++i) {
    const uint16_t index = in.U16(ordinals + 2ull * i, "export ordinal table");
    if (index >= functionCount) throw PeError("export ordinal out of range");
    const uint32_t nameRva = in.U32(names + 4ull * i, "export name table");
    if (!nameRvas.insert(nameRva).second) throw PeError("export name table lists a name twice");
    Export e;
    e.name = ReadExportName(*this, nameRva, budget);
    // The ordinal table holds indexes without the base: with base 5, index 2 is ordinal 7 and
    // reads the address table 8 bytes in.
    e.ordinal = ordinalBase + index;
    e.rva = in.U32(functions + 4ull * index, "export address table");
    // An RVA inside the directory itself marks a forwarder: with the directory at 0x2000 and size
    // 0x100, 0x2050 is one and 0x2100 is not. The first comparison keeps the subtraction from
    // wrapping.
    e.forwarded = e.rva >= directory.rva && e.rva - directory.rva < directory.size;
    e.fileOffset = RvaToOffset(e.rva, 0);
    exports_.push_back(std::move(e));
  }
}

}  // namespace qyl
