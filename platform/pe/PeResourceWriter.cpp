#include "PeResourceWriter.h"

#include <algorithm>
#include <map>

namespace qylpe {
namespace {

constexpr uint32_t kHighBit = 0x80000000u;
constexpr uint32_t kSectionFlagsData = 0x40000040;  // initialised data, readable
constexpr unsigned kSecurityDirectory = 4;

// Named entries first, by name without regard to case; then numeric ones in ascending order.
struct KeyOrder {
  bool operator()(const ResourceKey& a, const ResourceKey& b) const {
    if (a.IsNamed() != b.IsNamed()) return a.IsNamed();
    if (!a.IsNamed()) return a.id < b.id;
    return std::ranges::lexicographical_compare(a.name, b.name, {}, AsciiUpper, AsciiUpper);
  }
};

using LanguageMap = std::map<uint16_t, const ResourceItem*>;
using NameMap = std::map<ResourceKey, LanguageMap, KeyOrder>;
using TypeMap = std::map<ResourceKey, NameMap, KeyOrder>;

uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  return alignment ? (value + alignment - 1) / alignment * alignment : value;
}

void Put16(std::vector<uint8_t>& out, uint64_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}
void Put32(std::vector<uint8_t>& out, uint64_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}

class TreeWriter {
 public:
  explicit TreeWriter(const TypeMap& tree) : tree_(tree) {}

  std::vector<uint8_t> Write(uint32_t sectionRva) {
    // Layout: every directory, then the names, then the data entries, then the data.
    uint32_t directories = DirectorySize(tree_.size());
    for (const auto& [type, names] : tree_) {
      directories += DirectorySize(names.size());
      for (const auto& [name, languages] : names) directories += DirectorySize(languages.size());
    }
    nextDirectory_ = 0;
    nextName_ = directories;
    uint32_t namesSize = 0;
    size_t leaves = 0;
    for (const auto& [type, names] : tree_) {
      namesSize += NameSize(type);
      for (const auto& [name, languages] : names) {
        namesSize += NameSize(name);
        leaves += languages.size();
      }
    }
    nextEntry_ = static_cast<uint32_t>(AlignUp(directories + namesSize, 8));
    nextData_ = static_cast<uint32_t>(nextEntry_ + 16 * leaves);
    size_t total = nextData_;
    for (const auto& [type, names] : tree_)
      for (const auto& [name, languages] : names)
        for (const auto& [language, item] : languages) total = AlignUp(total, 8) + item->data.size();
    out_.assign(total, 0);
    sectionRva_ = sectionRva;

    const uint32_t root = StartDirectory(tree_.size(), tree_);
    size_t i = 0;
    std::vector<std::pair<uint32_t, const NameMap*>> nameDirs;
    for (const auto& [type, names] : tree_) {
      const uint32_t dir = StartDirectory(names.size(), names);
      WriteEntry(root, i++, type, dir | kHighBit);
      nameDirs.emplace_back(dir, &names);
    }
    for (const auto& [dir, names] : nameDirs) {
      size_t j = 0;
      for (const auto& [name, languages] : *names) {
        const uint32_t languageDir = StartDirectory(languages.size(), languages);
        WriteEntry(dir, j++, name, languageDir | kHighBit);
        size_t k = 0;
        for (const auto& [language, item] : languages)
          WriteEntry(languageDir, k++, ResourceKey(language), WriteLeaf(*item));
      }
    }
    return std::move(out_);
  }

 private:
  static uint32_t DirectorySize(size_t count) { return static_cast<uint32_t>(16 + 8 * count); }
  static uint32_t NameSize(const ResourceKey& key) {
    return key.IsNamed() ? static_cast<uint32_t>(AlignUp(2 + 2 * key.name.size(), 2)) : 0;
  }

  template <typename Map>
  uint32_t StartDirectory(size_t count, const Map& entries) {
    const uint32_t at = nextDirectory_;
    size_t named = 0;
    for (const auto& entry : entries)
      if constexpr (std::is_same_v<typename Map::key_type, ResourceKey>) named += entry.first.IsNamed();
    Put16(out_, at + 12, static_cast<uint32_t>(named));
    Put16(out_, at + 14, static_cast<uint32_t>(count - named));
    nextDirectory_ += DirectorySize(count);
    return at;
  }

  void WriteEntry(uint32_t directory, size_t index, const ResourceKey& key, uint32_t target) {
    const uint64_t at = directory + 16 + 8 * index;
    Put32(out_, at, key.IsNamed() ? WriteName(key.name) | kHighBit : key.id);
    Put32(out_, at + 4, target);
  }

  uint32_t WriteName(const std::u16string& name) {
    const uint32_t at = nextName_;
    Put16(out_, at, static_cast<uint32_t>(name.size()));
    for (size_t i = 0; i < name.size(); ++i) Put16(out_, at + 2 + 2 * i, name[i]);
    nextName_ += NameSize(ResourceKey(name));
    return at;
  }

  uint32_t WriteLeaf(const ResourceItem& item) {
    const uint32_t entry = nextEntry_;
    nextEntry_ += 16;
    nextData_ = static_cast<uint32_t>(AlignUp(nextData_, 8));
    std::copy(item.data.begin(), item.data.end(), out_.begin() + nextData_);
    Put32(out_, entry, sectionRva_ + nextData_);
    Put32(out_, entry + 4, static_cast<uint32_t>(item.data.size()));
    Put32(out_, entry + 8, item.codePage);
    nextData_ += static_cast<uint32_t>(item.data.size());
    return entry;
  }

  const TypeMap& tree_;
  std::vector<uint8_t> out_;
  uint32_t sectionRva_ = 0, nextDirectory_ = 0, nextName_ = 0, nextEntry_ = 0, nextData_ = 0;
};

}  // namespace

std::vector<ResourceItem> CopyResources(const PeFile& file) {
  std::vector<ResourceItem> items;
  for (const Resource& r : file.Resources()) {
    auto data = file.ResourceData(r);
    items.push_back({r.type, r.name, r.language, r.codePage, {data.begin(), data.end()}});
  }
  return items;
}

std::vector<uint8_t> BuildResourceSection(const std::vector<ResourceItem>& items, uint32_t sectionRva) {
  TypeMap tree;
  for (const ResourceItem& item : items) tree[item.type][item.name][item.language] = &item;
  return TreeWriter(tree).Write(sectionRva);
}

std::vector<uint8_t> ReplaceResources(const PeFile& file, const std::vector<ResourceItem>& items) {
  if (file.Directory(kSecurityDirectory).size != 0)
    throw PeError("a signed file cannot be rewritten");
  const PeFile::DataDirectory resourceDirectory = file.Directory(2);
  if (resourceDirectory.headerOffset == 0) throw PeError("the file has no resource directory entry");

  const auto& sections = file.Sections();
  uint64_t fileEnd = file.SizeOfHeaders(), imageEnd = file.SizeOfHeaders(), firstRaw = UINT64_MAX;
  const Section* last = nullptr;
  for (const Section& s : sections) {
    if (s.rawSize) {
      firstRaw = std::min<uint64_t>(firstRaw, s.rawOffset);
      if (uint64_t(s.rawOffset) + s.rawSize >= fileEnd) {
        fileEnd = uint64_t(s.rawOffset) + s.rawSize;
        last = &s;
      }
    }
    imageEnd = std::max<uint64_t>(imageEnd, uint64_t(s.virtualAddress) + std::max(s.virtualSize, s.rawSize));
  }
  if (file.Bytes().size() > fileEnd) throw PeError("the file holds data after its last section");

  const Section* target = nullptr;
  if (last && resourceDirectory.rva == last->virtualAddress &&
      uint64_t(last->virtualAddress) + std::max(last->virtualSize, last->rawSize) >= imageEnd)
    target = last;

  std::vector<uint8_t> out(file.Bytes().begin(), file.Bytes().end());
  uint64_t header;
  uint32_t rva;
  uint64_t rawOffset;
  if (target) {
    header = target->headerOffset;
    rva = target->virtualAddress;
    rawOffset = target->rawOffset;
  } else {
    const uint64_t coff = file.OptionalHeaderOffset() - 20;
    const uint16_t count = static_cast<uint16_t>(sections.size());
    header = file.OptionalHeaderOffset() + PeBytes(out).U16(coff + 16, "COFF header") + 40ull * count;
    if (header + 40 > std::min<uint64_t>(file.SizeOfHeaders(), firstRaw))
      throw PeError("no room for another section header");
    std::copy_n(".rsrc\0\0\0", 8, out.begin() + static_cast<ptrdiff_t>(header));
    Put32(out, header + 36, kSectionFlagsData);
    Put16(out, coff + 2, count + 1u);
    rva = static_cast<uint32_t>(AlignUp(imageEnd, file.SectionAlignment()));
    rawOffset = AlignUp(fileEnd, file.FileAlignment());
  }
  const std::vector<uint8_t> section = BuildResourceSection(items, rva);
  const uint64_t rawSize = AlignUp(section.size(), file.FileAlignment());
  const uint64_t newImageEnd = uint64_t(rva) + section.size();
  if (rawOffset + rawSize > UINT32_MAX || newImageEnd > UINT32_MAX) throw PeError("file too large");

  out.resize(rawOffset, 0);
  out.insert(out.end(), section.begin(), section.end());
  out.resize(rawOffset + rawSize, 0);
  Put32(out, header + 8, static_cast<uint32_t>(section.size()));
  Put32(out, header + 12, rva);
  Put32(out, header + 16, static_cast<uint32_t>(rawSize));
  Put32(out, header + 20, static_cast<uint32_t>(rawOffset));
  Put32(out, resourceDirectory.headerOffset, rva);
  Put32(out, resourceDirectory.headerOffset + 4, static_cast<uint32_t>(section.size()));
  const uint64_t opt = file.OptionalHeaderOffset();
  Put32(out, opt + 56, static_cast<uint32_t>(AlignUp(newImageEnd, file.SectionAlignment())));
  Put32(out, opt + 64, 0);  // checksum: not kept
  return out;
}

}  // namespace qylpe
