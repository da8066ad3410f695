// The resource tree: three levels (type, name, language) of directories below the resource
// directory, leaves pointing at data entries. Walked with fixed depth and a bound on the number of
// entries. Every directory belongs to one parent and lists each key once, so entries that point
// back at a directory (a loop, or many parents sharing one subtree) mark a damaged file. A name
// is read once, and everything kept is paid for from the budget.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "pe/PeFile.h"

namespace qyl {
namespace {

constexpr uint32_t kHighBit = 0x80000000u;
constexpr size_t kMaxResourceEntries = 1u << 16;

struct DirectoryEntry {
  ResourceKey key;
  bool isDirectory = false;
  uint32_t target = 0;  // offset from the start of the resource directory
};

class ResourceTreeReader {
 public:
  ResourceTreeReader(const PeFile& file, uint32_t rootRva, MemoryBudget& budget)
      : file_(file), in_(file.Bytes()), rootRva_(rootRva), budget_(budget) {}

  std::vector<DirectoryEntry> ReadDirectory(uint32_t relative) {
    if (!directories_.insert(relative).second) throw PeError("resource directory reached twice");
    const uint64_t at = Map(relative, 16, "resource directory");
    const uint32_t count = in_.U16(at + 12, "resource directory") + in_.U16(at + 14, "resource directory");
    visited_ += count;
    if (visited_ > kMaxResourceEntries) throw PeError("resource tree has too many entries");
    budget_.Spend(uint64_t(count) * (sizeof(DirectoryEntry) + MemoryBudget::kBlockOverhead),
                  "resource directory entries");
    std::unordered_set<uint32_t> keys;
    const uint64_t entries = Map(uint64_t(relative) + 16, 8ull * count, "resource directory entries");
    std::vector<DirectoryEntry> result;
    result.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t nameField = in_.U32(entries + 8ull * i, "resource directory entry");
      const uint32_t dataField = in_.U32(entries + 8ull * i + 4, "resource directory entry");
      if (!keys.insert(nameField).second) throw PeError("resource directory lists a key twice");
      DirectoryEntry entry;
      if (nameField & kHighBit)
        entry.key = NameAt(nameField & ~kHighBit);
      else if (nameField > 0xFFFF)
        throw PeError("resource id out of range");
      else
        entry.key = ResourceKey(static_cast<uint16_t>(nameField));
      entry.isDirectory = dataField & kHighBit;
      entry.target = dataField & ~kHighBit;
      result.push_back(std::move(entry));
    }
    return result;
  }

  Resource ReadLeaf(const DirectoryEntry& type, const DirectoryEntry& name,
                    const DirectoryEntry& language) {
    if (language.isDirectory || language.key.IsNamed() || !type.isDirectory || !name.isDirectory)
      throw PeError("resource tree is not three levels deep");
    const uint64_t at = Map(language.target, 16, "resource data entry");
    Resource r;
    r.type = type.key;
    r.name = name.key;
    r.language = language.key.id;
    r.rva = in_.U32(at, "resource data entry");
    r.size = in_.U32(at + 4, "resource data entry");
    r.codePage = in_.U32(at + 8, "resource data entry");
    r.fileOffset = file_.RequireRva(r.rva, r.size, "resource data");
    return r;
  }

 private:
  uint64_t Map(uint64_t relative, uint64_t size, const char* what) const {
    return file_.RequireRva(uint64_t(rootRva_) + relative, size, what);
  }

  // The name at that place, read the first time an entry points at it.
  const ResourceKey& NameAt(uint32_t relative) {
    if (auto known = names_.find(relative); known != names_.end()) return known->second;
    const uint64_t at = Map(relative, 2, "resource name");
    const uint16_t length = in_.U16(at, "resource name");
    if (length == 0) throw PeError("empty resource name");
    const uint64_t text = Map(uint64_t(relative) + 2, 2ull * length, "resource name");
    budget_.Spend(2ull * length + MemoryBudget::kBlockOverhead, "resource names");
    return names_.emplace(relative, ResourceKey(in_.Utf16(text, length, "resource name"))).first->second;
  }

  const PeFile& file_;
  PeBytes in_;
  uint32_t rootRva_;
  MemoryBudget& budget_;
  size_t visited_ = 0;
  std::unordered_set<uint32_t> directories_;
  std::unordered_map<uint32_t, ResourceKey> names_;
};

}  // namespace

void PeFile::ParseResources(MemoryBudget& budget) {
  const DataDirectory directory = Directory(2);
  if (directory.rva == 0) return;
  ResourceTreeReader reader(*this, directory.rva, budget);
  for (const DirectoryEntry& type : reader.ReadDirectory(0)) {
    if (!type.isDirectory) throw PeError("resource type entry is not a directory");
    for (const DirectoryEntry& name : reader.ReadDirectory(type.target)) {
      if (!name.isDirectory) throw PeError("resource name entry is not a directory");
      for (const DirectoryEntry& language : reader.ReadDirectory(name.target)) {
        budget.Spend(2 * sizeof(Resource), "resources");  // twice: the list grows by doubling
        resources_.push_back(reader.ReadLeaf(type, name, language));
      }
    }
  }
}

}  // namespace qyl
