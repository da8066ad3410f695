/*
 * Turns the bytes of a PE file into lists of directories, sections, resources and exports, then
 * answers lookups from them. FromFile loads the bytes and passes them to FromBytes, which parses
 * the headers first because RVAs can be turned into file offsets only once the section list is
 * filled. Lookups change nothing; the spans they hand out point into the buffer the object owns
 * and must not outlive it. Damage raises PeError, while an item that is merely absent gives an
 * empty result.
 */
#include "pe/PeFile.h"

#include <algorithm>
#include <fstream>

#include "pe/PeStringTable.h"

namespace qyl {
namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint16_t kMaxSections = 96;
constexpr unsigned kMaxDirectories = 16;
constexpr uint64_t kMaxFileSize = 256ull << 20;
constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

}  // namespace

// Each character becomes one UTF-16 unit, which is right for ASCII only. An empty text gives the
// same key as the number 0.
ResourceKey ResourceKey::Named(std::string_view ascii) {
  return ResourceKey(std::u16string(ascii.begin(), ascii.end()));
}

// A number never matches a name, even one spelled with the same digits.
bool ResourceKey::Matches(const ResourceKey& other) const {
  if (IsNamed() != other.IsNamed()) return false;
  if (!IsNamed()) return id == other.id;
  return std::ranges::equal(Name(), other.Name(),
                            [](char16_t a, char16_t b) { return AsciiUpper(a) == AsciiUpper(b); });
}

PeFile PeFile::FromBytes(std::vector<uint8_t> bytes) {
  PeFile file(std::move(bytes));
  // One budget serves both parsers, so their sum is bounded: a 1 MiB file may spend 17 MiB in all.
  MemoryBudget budget(file.bytes_.size());
  file.ParseHeaders();
  file.ParseResources(budget);
  file.ParseExports(budget);
  return file;
}

PeFile PeFile::FromFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PeError("cannot open " + path.string());
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure. The size is checked before the buffer is allocated.
  if (size < 0 || static_cast<uint64_t>(size) > kMaxFileSize)
    throw PeError("cannot read " + path.string());
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw PeError("cannot read " + path.string());
  return FromBytes(std::move(bytes));
}

void PeFile::ParseHeaders() {
  const PeBytes in(bytes_);
  // The 64-byte minimum also covers the PE header offset read at 0x3C.
  if (in.Size() < 64 || in.U16(0, "DOS header") != 0x5A4D) throw PeError("not an MZ executable");
  // Held in 64 bits, so adding to an offset near 4 GiB cannot wrap past the bounds checks.
  const uint64_t peOffset = in.U32(0x3C, "DOS header");
  if (in.U32(peOffset, "PE signature") != 0x00004550) throw PeError("no PE signature");
  const uint64_t coff = peOffset + 4;
  const uint16_t sectionCount = in.U16(coff + 2, "COFF header");
  const uint16_t optionalSize = in.U16(coff + 16, "COFF header");
  if (sectionCount > kMaxSections) throw PeError("too many sections");

  optionalHeaderOffset_ = coff + 20;
  const uint64_t opt = optionalHeaderOffset_;
  in.Require(opt, optionalSize, "optional header");
  const uint16_t magic = in.U16(opt, "optional header");
  if (magic != kPe32Magic && magic != kPe32PlusMagic) throw PeError("unknown optional header");
  pe32Plus_ = magic == kPe32PlusMagic;
  // The bytes before the data directories; the declared directory count is the last four of them,
  // at 92 or 108.
  const uint64_t fixedPart = pe32Plus_ ? 112 : 96;
  if (optionalSize < fixedPart) throw PeError("optional header too short");
  sectionAlignment_ = in.U32(opt + 32, "optional header");
  fileAlignment_ = in.U32(opt + 36, "optional header");
  sizeOfHeaders_ = in.U32(opt + 60, "optional header");
  const uint32_t declared = in.U32(opt + fixedPart - 4, "optional header");
  // Directories must also fit the optional header: a PE32+ header of 128 bytes holds (128 - 112) /
  // 8 = 2, even if it declares 16.
  const uint64_t fitting = (optionalSize - fixedPart) / 8;
  const unsigned count = static_cast<unsigned>(std::min<uint64_t>({declared, fitting, kMaxDirectories}));
  for (unsigned i = 0; i < count; ++i) {
    const uint64_t at = opt + fixedPart + 8ull * i;
    directories_.push_back({in.U32(at, "data directory"), in.U32(at + 4, "data directory"), at});
  }

  // The section table follows the optional header's stated size, not the last directory read.
  const uint64_t table = opt + optionalSize;
  for (unsigned i = 0; i < sectionCount; ++i) {
    const uint64_t at = table + 40ull * i;
    auto nameBytes = in.Slice(at, 8, "section table");
    Section s;
    // A name that fills all 8 bytes has no terminating zero.
    s.name.assign(nameBytes.begin(), std::find(nameBytes.begin(), nameBytes.end(), 0));
    s.virtualSize = in.U32(at + 8, "section table");
    s.virtualAddress = in.U32(at + 12, "section table");
    s.rawSize = in.U32(at + 16, "section table");
    s.rawOffset = in.U32(at + 20, "section table");
    s.headerOffset = at;
    // A section without file data may carry any raw offset, so it is not checked.
    if (s.rawSize != 0 && !in.Contains(s.rawOffset, s.rawSize))
      throw PeError("section " + s.name + " lies beyond the end of the file");
    sections_.push_back(std::move(s));
  }
}

// The zero entry for a missing index lets ParseExports treat a short directory list like an empty
// entry.
PeFile::DataDirectory PeFile::Directory(unsigned index) const {
  return index < directories_.size() ? directories_[index] : DataDirectory{};
}

// Takes the first section whose raw data holds the whole range. With a section at 0x1000, raw
// offset 0x400 and raw size 0x200, RVA 0x1010 gives 0x410, but 16 bytes at 0x11F8 give none, as
// only 8 remain. Raw size counts, not virtual size: memory the loader fills with zeros has no file
// offset.
std::optional<uint64_t> PeFile::RvaToOffset(uint64_t rva, uint64_t size) const {
  for (const Section& s : sections_) {
    if (rva < s.virtualAddress) continue;
    const uint64_t inside = rva - s.virtualAddress;
    // The first test keeps the subtraction in the second from wrapping.
    if (inside <= s.rawSize && size <= s.rawSize - inside) return s.rawOffset + inside;
  }
  return std::nullopt;
}

uint64_t PeFile::RequireRva(uint64_t rva, uint64_t size, const char* what) const {
  auto offset = RvaToOffset(rva, size);
  if (!offset) throw PeError(std::string(what) + " lies outside the file");
  return *offset;
}

std::vector<Resource> PeFile::ResourcesOfType(const ResourceKey& type) const {
  std::vector<Resource> found;
  for (const Resource& r : resources_)
    if (r.type.Matches(type)) found.push_back(r);
  return found;
}

std::optional<Resource> PeFile::FindResource(const ResourceKey& type, const ResourceKey& name,
                                             std::optional<uint16_t> language) const {
  const Resource* first = nullptr;
  for (const Resource& r : resources_) {
    if (!r.type.Matches(type) || !r.name.Matches(name)) continue;
    if (!language || r.language == *language) return r;
    // Remembered as the fallback while the search for the asked language goes on.
    if (!first) first = &r;
  }
  if (first) return *first;
  return std::nullopt;
}

std::span<const uint8_t> PeFile::ResourceData(const Resource& resource) const {
  return PeBytes(bytes_).Slice(resource.fileOffset, resource.size, "resource data");
}

// Id 100 is in block 7 at position 4. When the block lacks the asked language, FindResource falls
// back to the first one it has.
std::optional<std::u16string> PeFile::LoadString(uint32_t id,
                                                 std::optional<uint16_t> language) const {
  const uint32_t block = id / 16 + 1;
  // A larger block number would be cut to 16 bits below and find another block's text.
  if (block > 0xFFFF) return std::nullopt;
  auto resource = FindResource(kResourceString, static_cast<uint16_t>(block), language);
  if (!resource) return std::nullopt;
  return DecodeStringBlock(ResourceData(*resource))[id % 16];
}

std::optional<Export> PeFile::FindExport(std::string_view name) const {
  for (const Export& e : exports_)
    if (e.name == name) return e;
  return std::nullopt;
}

std::optional<FileVersion> PeFile::Version() const {
  // With several version resources, the first in file order is used.
  auto found = ResourcesOfType(kResourceVersion);
  if (found.empty()) return std::nullopt;
  // VS_VERSIONINFO: length, value length, type, L"VS_VERSION_INFO\0", padding to 4, then the
  // fixed file information.
  const PeBytes in(ResourceData(found.front()));
  constexpr std::u16string_view key = u"VS_VERSION_INFO";
  // Runs one past the key to check its terminating zero too.
  for (size_t i = 0; i <= key.size(); ++i) {
    const char16_t expected = i < key.size() ? key[i] : 0;
    if (in.U16(6 + 2 * i, "version resource") != expected)
      throw PeError("version resource has no VS_VERSION_INFO key");
  }
  // The key starts at 6 and takes 32 bytes with its zero; 38 is padded to 40.
  constexpr uint64_t fixed = 40;
  if (in.U16(2, "version resource") < 52 || in.U32(fixed, "version resource") != kFixedFileInfoSignature)
    throw PeError("version resource has no fixed file information");
  const uint32_t ms = in.U32(fixed + 8, "version resource");
  const uint32_t ls = in.U32(fixed + 12, "version resource");
  // Each half-word is one part: an ms of 0x00020005 gives major 2, minor 5.
  return FileVersion{ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF};
}

}  // namespace qyl
