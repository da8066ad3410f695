/*
 * Serialises resource items into the bytes of a resource section and splices that section into a
 * copy of a PE file. ReplaceResources checks the file, picks the section to rebuild or a place for
 * a new one, and only then calls BuildResourceSection, because the data entries hold addresses
 * that depend on where the section lies. BuildResourceSection sorts the items into nested maps by
 * type, name and language, and TreeWriter measures those maps before filling a buffer of exactly
 * that size. CopyResources supplies items in the form the other two functions take, so a caller
 * can copy, edit and write back.
 */
#include "pe/PeResourceWriter.h"

#include <algorithm>
#include <bit>
#include <map>

namespace qyl {
namespace {

constexpr uint32_t kHighBit = 0x80000000u;
constexpr uint32_t kSectionFlagsData = 0x40000040;  // initialised data, readable
constexpr unsigned kSecurityDirectory = 4;
constexpr uint64_t kMaxFileAlignment = 0x10000;
// Offsets inside the section carry a flag in their high bit.
constexpr uint64_t kMaxSectionSize = kHighBit - 1;

// Named entries first, by name without regard to case; then numeric ones in ascending order.
struct KeyOrder {
  // Names that differ only in case count as one key, so they share a map node, which keeps the
  // spelling inserted first. StartDirectory relies on named keys coming first, since a directory
  // stores just two counts, named then numeric.
  bool operator()(const ResourceKey& a, const ResourceKey& b) const {
    if (a.IsNamed() != b.IsNamed()) return a.IsNamed();
    if (!a.IsNamed()) return a.id < b.id;
    return std::ranges::lexicographical_compare(a.Name(), b.Name(), {}, AsciiUpper, AsciiUpper);
  }
};

using LanguageMap = std::map<uint16_t, const ResourceItem*>;
using NameMap = std::map<ResourceKey, LanguageMap, KeyOrder>;
using TypeMap = std::map<ResourceKey, NameMap, KeyOrder>;

// Rounds up to a multiple: 13 with alignment 8 gives 20 / 8 * 8 = 16, and 16 stays 16. Alignment 0
// leaves the value as it is instead of dividing by zero.
uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  return alignment ? (value + alignment - 1) / alignment * alignment : value;
}

// Low byte first, as PE files store numbers. There is no bounds check here, so the caller must
// have made sure that the bytes exist.
void Put16(std::vector<uint8_t>& out, uint64_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}
void Put32(std::vector<uint8_t>& out, uint64_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}

// Works in two passes over the same maps: the first adds up sizes, the second writes through four
// cursors, one for each region. Both passes must count alike, or one region would run into the
// next.
class TreeWriter {
 public:
  explicit TreeWriter(const TypeMap& tree) : tree_(tree) {}

  std::vector<uint8_t> Write(uint32_t sectionRva) {
    // Layout: every directory, then the names, then the data entries, then the data. Sizes are
    // added up in 64 bits and checked before anything is written.
    uint64_t directories = DirectorySize(tree_.size()), namesSize = 0, leaves = 0;
    // One type with one numeric name and one language of 5 bytes: three directories of 16 + 8
    // bytes make 72, there are no names, the data entry lies at 72, the data at 88, and the total
    // is 93.
    for (const auto& [type, names] : tree_) {
      directories += DirectorySize(names.size());
      namesSize += NameSize(type);
      for (const auto& [name, languages] : names) {
        directories += DirectorySize(languages.size());
        namesSize += NameSize(name);
        leaves += languages.size();
      }
    }
    // Names are made of 2-byte units and can end off an 8-byte boundary, so the data entries are
    // aligned again.
    const uint64_t entries = AlignUp(directories + namesSize, 8);
    const uint64_t data = entries + 16 * leaves;
    uint64_t total = data;
    // Repeats the rounding and the order of WriteLeaf; the padding depends on both.
    for (const auto& [type, names] : tree_)
      for (const auto& [name, languages] : names)
        for (const auto& [language, item] : languages) total = AlignUp(total, 8) + item->data.size();
    if (total > kMaxSectionSize || sectionRva + total > UINT32_MAX)
      throw PeError("the resources do not fit a resource section");
    // The zero fill also supplies the padding and the header and data entry fields that are not
    // set below.
    out_.assign(total, 0);
    sectionRva_ = sectionRva;
    nextDirectory_ = 0;
    nextName_ = static_cast<uint32_t>(directories);
    nextEntry_ = static_cast<uint32_t>(entries);
    nextData_ = static_cast<uint32_t>(data);

    // A parent entry needs its child's offset, so each child directory is reserved before the
    // entry that points at it is written.
    const uint32_t root = StartDirectory(tree_.size(), tree_);
    size_t i = 0;
    std::vector<std::pair<uint32_t, const NameMap*>> nameDirs;
    for (const auto& [type, names] : tree_) {
      const uint32_t dir = StartDirectory(names.size(), names);
      // The high bit marks a subdirectory. Language entries are written without it, which makes
      // them leaves.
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
  static uint64_t DirectorySize(size_t count) {
    // The entry counts in a directory header are 16-bit fields.
    if (count > 0xFFFF) throw PeError("too many resources in one resource directory");
    return 16 + 8 * uint64_t(count);
  }
  static uint64_t NameSize(const ResourceKey& key) {
    // The length in front of a name is a 16-bit field too. A name is counted at each use because
    // WriteName stores it anew each time.
    if (key.Name().size() > 0xFFFF) throw PeError("a resource name is too long");
    return key.IsNamed() ? 2 + 2 * uint64_t(key.Name().size()) : 0;
  }

  template <typename Map>
  uint32_t StartDirectory(size_t count, const Map& entries) {
    // Reserves room for the header and all entries and returns its offset; WriteEntry fills the
    // entries in later. Language maps have plain numbers as keys, so their named count stays 0.
    const uint32_t at = nextDirectory_;
    size_t named = 0;
    for (const auto& entry : entries)
      if constexpr (std::is_same_v<typename Map::key_type, ResourceKey>) named += entry.first.IsNamed();
    Put16(out_, at + 12, static_cast<uint32_t>(named));
    Put16(out_, at + 14, static_cast<uint32_t>(count - named));
    nextDirectory_ += static_cast<uint32_t>(DirectorySize(count));
    return at;
  }

  // The index must follow the map's order, so that the entries are stored sorted.
  void WriteEntry(uint32_t directory, size_t index, const ResourceKey& key, uint32_t target) {
    const uint64_t at = directory + 16 + 8 * index;
    Put32(out_, at, key.IsNamed() ? WriteName(key.Name()) | kHighBit : key.id);
    Put32(out_, at + 4, target);
  }

  uint32_t WriteName(std::u16string_view name) {
    const uint32_t at = nextName_;
    Put16(out_, at, static_cast<uint32_t>(name.size()));
    for (size_t i = 0; i < name.size(); ++i) Put16(out_, at + 2 + 2 * i, name[i]);
    nextName_ += static_cast<uint32_t>(2 + 2 * name.size());
    return at;
  }

  uint32_t WriteLeaf(const ResourceItem& item) {
    const uint32_t entry = nextEntry_;
    nextEntry_ += 16;
    nextData_ = static_cast<uint32_t>(AlignUp(nextData_, 8));
    std::copy(item.data.begin(), item.data.end(), out_.begin() + nextData_);
    // Unlike the offsets within the tree, this is an address in the loaded image: data at offset
    // 0x58 of a section at 0x5000 is stored as 0x5058.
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

// Resources of a sound file lie apart, so their copies together are no larger than the file.
std::vector<ResourceItem> CopyResources(const PeFile& file) {
  // Added up before anything is copied, so many entries sharing the same bytes cannot multiply the
  // memory used: two resources of 600 bytes in a 1000-byte file throw.
  uint64_t total = 0;
  for (const Resource& r : file.Resources()) total += r.size;
  if (total > file.Bytes().size()) throw PeError("the resources overlap each other");
  std::vector<ResourceItem> items;
  items.reserve(file.Resources().size());
  for (const Resource& r : file.Resources()) {
    auto data = file.ResourceData(r);
    items.push_back({r.type, r.name, r.language, r.codePage, {data.begin(), data.end()}});
  }
  return items;
}

std::vector<uint8_t> BuildResourceSection(const std::vector<ResourceItem>& items, uint32_t sectionRva) {
  // The maps point into the items, which must stay in place until Write returns. When two items
  // have the same type, name and language, the later one wins.
  TypeMap tree;
  for (const ResourceItem& item : items) tree[item.type][item.name][item.language] = &item;
  return TreeWriter(tree).Write(sectionRva);
}

// The output is the input up to its last section, then the new section: never larger than the
// input plus the new section, each rounded up to the file alignment. Every place written to is
// checked against the bytes present; all arithmetic is 64-bit on values of at most 32 bits.
std::vector<uint8_t> ReplaceResources(const PeFile& file, const std::vector<ResourceItem>& items) {
  const std::span<const uint8_t> input = file.Bytes();
  // A signature covers the file's contents and would no longer match after the change.
  if (file.Directory(kSecurityDirectory).size != 0)
    throw PeError("a signed file cannot be rewritten");
  const PeFile::DataDirectory resourceDirectory = file.Directory(2);
  // The new address and size are written at this offset at the end, so the entry must exist.
  if (resourceDirectory.headerOffset == 0) throw PeError("the file has no resource directory entry");
  const uint64_t fileAlignment = file.FileAlignment(), sectionAlignment = file.SectionAlignment();
  // Zero has no single bit and is rejected as well. The upper limit on the file alignment bounds
  // the padding added to the output.
  if (!std::has_single_bit(fileAlignment) || fileAlignment > kMaxFileAlignment ||
      !std::has_single_bit(sectionAlignment))
    throw PeError("the file's alignment is damaged");
  if (file.SizeOfHeaders() > input.size()) throw PeError("the headers lie outside the file");

  const auto& sections = file.Sections();
  // fileEnd is where the file's contents stop, imageEnd where the loaded image stops, and firstRaw
  // is the lowest section data, which the section headers must not reach.
  uint64_t fileEnd = file.SizeOfHeaders(), imageEnd = file.SizeOfHeaders(), firstRaw = UINT64_MAX;
  const Section* last = nullptr;
  for (const Section& s : sections) {
    // Sections without bytes in the file cannot be the last one there, but they still take up
    // addresses and count for imageEnd.
    if (s.rawSize) {
      firstRaw = std::min<uint64_t>(firstRaw, s.rawOffset);
      if (uint64_t(s.rawOffset) + s.rawSize >= fileEnd) {
        fileEnd = uint64_t(s.rawOffset) + s.rawSize;
        last = &s;
      }
    }
    imageEnd = std::max<uint64_t>(imageEnd, uint64_t(s.virtualAddress) + std::max(s.virtualSize, s.rawSize));
  }
  // Headers and sections lie in the file (checked by the reader and above), so fileEnd <= size.
  if (input.size() != fileEnd) throw PeError("the file holds data after its last section");

  const Section* target = nullptr;
  // Rebuilding in place may make the section grow, so it must be last in memory as well as in the
  // file, and the resource tree must start exactly at its beginning.
  if (last && resourceDirectory.rva == last->virtualAddress &&
      uint64_t(last->virtualAddress) + std::max(last->virtualSize, last->rawSize) >= imageEnd)
    target = last;

  std::vector<uint8_t> out(input.begin(), input.end());
  uint64_t header;
  uint64_t rva;
  uint64_t rawOffset;
  if (target) {
    header = target->headerOffset;
    rva = target->virtualAddress;
    rawOffset = target->rawOffset;
  } else {
    // The 20-byte COFF header lies just before the optional header and holds the section count at
    // 2 and the optional header's size at 16. With the optional header at 152, a size of 224 and 3
    // sections, the new header goes to 152 + 224 + 120 = 496.
    const uint64_t coff = file.OptionalHeaderOffset() - 20;
    const uint16_t count = static_cast<uint16_t>(sections.size());
    header = file.OptionalHeaderOffset() + PeBytes(out).U16(coff + 16, "COFF header") + 40ull * count;
    // The 40 new bytes must stay within the declared headers, before any section data and inside
    // the file.
    if (header + 40 > std::min<uint64_t>({file.SizeOfHeaders(), firstRaw, out.size()}))
      throw PeError("no room for another section header");
    std::copy_n(".rsrc\0\0\0", 8, out.begin() + static_cast<ptrdiff_t>(header));
    Put32(out, header + 36, kSectionFlagsData);
    Put16(out, coff + 2, count + 1u);
    rva = AlignUp(imageEnd, sectionAlignment);
    rawOffset = AlignUp(fileEnd, fileAlignment);
  }
  // Checked before the cast below, which would otherwise cut the address short.
  if (rva > UINT32_MAX) throw PeError("file too large");
  const std::vector<uint8_t> section = BuildResourceSection(items, static_cast<uint32_t>(rva));
  // The file holds whole alignment units while the header keeps the exact size in memory: 93 bytes
  // with alignment 512 take 512 in the file.
  const uint64_t rawSize = AlignUp(section.size(), fileAlignment);
  const uint64_t newImageEnd = rva + section.size();
  if (rawOffset + rawSize > UINT32_MAX || newImageEnd > UINT32_MAX) throw PeError("file too large");

  // In place, this cuts off the old resource section; for an appended one it pads the file up to
  // the aligned offset.
  out.resize(rawOffset, 0);
  out.insert(out.end(), section.begin(), section.end());
  out.resize(rawOffset + rawSize, 0);
  // Virtual size, address, size in the file and offset in the file. In place, the address and the
  // offset keep their old values.
  Put32(out, header + 8, static_cast<uint32_t>(section.size()));
  Put32(out, header + 12, static_cast<uint32_t>(rva));
  Put32(out, header + 16, static_cast<uint32_t>(rawSize));
  Put32(out, header + 20, static_cast<uint32_t>(rawOffset));
  Put32(out, resourceDirectory.headerOffset, static_cast<uint32_t>(rva));
  Put32(out, resourceDirectory.headerOffset + 4, static_cast<uint32_t>(section.size()));
  const uint64_t opt = file.OptionalHeaderOffset();
  // The image size must cover the new section, in whole section alignment units.
  Put32(out, opt + 56, static_cast<uint32_t>(AlignUp(newImageEnd, sectionAlignment)));
  Put32(out, opt + 64, 0);  // checksum: not kept
  return out;
}

}  // namespace qyl
