// A reader of Windows PE files (PE32 and PE32+) as data: headers, sections, the resource tree and
// the export directory. Nothing in the file is ever run. Every offset, size and count that comes
// from the file is checked before use; a truncated or damaged file is refused with a PeError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pe/PeBytes.h"

namespace qyl {

// Standard resource types.
inline constexpr uint16_t kResourceString = 6;
inline constexpr uint16_t kResourceRcData = 10;
inline constexpr uint16_t kResourceVersion = 16;

inline constexpr uint16_t kLanguageEnglishUs = 1033;

// Resource names compare without regard to the case of ASCII letters.
inline char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

// A resource type or name: a number, or a name such as "FILE" (compared without regard to case).
// Copies of a key share its name, so the entries of a file that use one name hold it once.
class ResourceKey {
 public:
  ResourceKey() = default;
  ResourceKey(uint16_t number) : id(number) {}
  ResourceKey(std::u16string text)
      : name_(text.empty() ? nullptr : std::make_shared<const std::u16string>(std::move(text))) {}
  static ResourceKey Named(std::string_view ascii);

  uint16_t id = 0;  // 0 for a named key
  std::u16string_view Name() const { return name_ ? std::u16string_view(*name_) : std::u16string_view(); }
  bool IsNamed() const { return name_ != nullptr; }
  bool Matches(const ResourceKey& other) const;

 private:
  std::shared_ptr<const std::u16string> name_;
};

struct Resource {
  ResourceKey type;
  ResourceKey name;
  uint16_t language = 0;
  uint32_t rva = 0;
  uint32_t size = 0;
  uint32_t codePage = 0;
  uint64_t fileOffset = 0;  // checked at parse time: [fileOffset, fileOffset + size) is in the file
};

struct Section {
  std::string name;
  uint32_t virtualAddress = 0;
  uint32_t virtualSize = 0;
  uint32_t rawOffset = 0;
  uint32_t rawSize = 0;
  uint64_t headerOffset = 0;  // where its 40-byte header lies in the file
};

struct Export {
  std::string name;
  uint32_t ordinal = 0;
  uint32_t rva = 0;
  bool forwarded = false;                // the RVA names a forwarder string, not code or data
  std::optional<uint64_t> fileOffset;    // none when the RVA lies in no section's file data
};

struct FileVersion {
  uint32_t major = 0, minor = 0, release = 0, build = 0;
};

class PeFile {
 public:
  // Parses the whole structure at once; throws PeError when anything is out of bounds or the
  // structures would need more memory than MemoryBudget allows for a file of this size.
  static PeFile FromBytes(std::vector<uint8_t> bytes);
  static PeFile FromFile(const std::filesystem::path& path);

  std::span<const uint8_t> Bytes() const { return bytes_; }
  bool IsPe32Plus() const { return pe32Plus_; }
  const std::vector<Section>& Sections() const { return sections_; }
  // File offset of [rva, rva + size), when that range lies in one section's file data.
  std::optional<uint64_t> RvaToOffset(uint64_t rva, uint64_t size) const;
  // The same, or a PeError saying that `what` lies outside the file.
  uint64_t RequireRva(uint64_t rva, uint64_t size, const char* what) const;

  const std::vector<Resource>& Resources() const { return resources_; }
  std::vector<Resource> ResourcesOfType(const ResourceKey& type) const;
  // language: a given language first, otherwise the first language the name has.
  std::optional<Resource> FindResource(const ResourceKey& type, const ResourceKey& name,
                                       std::optional<uint16_t> language = std::nullopt) const;
  std::span<const uint8_t> ResourceData(const Resource& resource) const;

  // String table text by string id (block id / 16 + 1, position id % 16); none when the block or
  // the text is missing. An empty text is returned as empty.
  std::optional<std::u16string> LoadString(uint32_t id,
                                           std::optional<uint16_t> language = std::nullopt) const;

  const std::vector<Export>& Exports() const { return exports_; }
  std::optional<Export> FindExport(std::string_view name) const;

  // The fixed file version of the version resource; none without one.
  std::optional<FileVersion> Version() const;

  // Data directory entry (index 0 exports, 2 resources); {0, 0} when the file has none.
  struct DataDirectory {
    uint32_t rva = 0, size = 0;
    uint64_t headerOffset = 0;  // where the entry lies in the file; 0 when absent
  };
  DataDirectory Directory(unsigned index) const;
  uint64_t OptionalHeaderOffset() const { return optionalHeaderOffset_; }
  uint32_t SectionAlignment() const { return sectionAlignment_; }
  uint32_t FileAlignment() const { return fileAlignment_; }
  uint32_t SizeOfHeaders() const { return sizeOfHeaders_; }

 private:
  explicit PeFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  void ParseHeaders();
  void ParseResources(MemoryBudget& budget);
  void ParseExports(MemoryBudget& budget);

  std::vector<uint8_t> bytes_;
  bool pe32Plus_ = false;
  uint64_t optionalHeaderOffset_ = 0;
  uint32_t sectionAlignment_ = 0, fileAlignment_ = 0, sizeOfHeaders_ = 0;
  std::vector<DataDirectory> directories_;
  std::vector<Section> sections_;
  std::vector<Resource> resources_;
  std::vector<Export> exports_;
};

}  // namespace qyl
