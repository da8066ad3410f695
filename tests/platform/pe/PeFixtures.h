// Small PE files for tests, written byte by byte: headers without sections, to which
// ReplaceResources adds a resource section.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pe/PeResourceWriter.h"
#include "pe/PeStringTable.h"

namespace qyl::testing {

inline void Put(std::vector<uint8_t>& b, size_t at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Headers of an image with no sections and 16 data directories.
inline std::vector<uint8_t> EmptyImage(bool pe32Plus) {
  const size_t peOffset = 0x80, opt = peOffset + 24;
  const size_t optionalSize = pe32Plus ? 240 : 224;
  std::vector<uint8_t> b(0x200, 0);
  Put(b, 0, 0x5A4D, 2);
  Put(b, 0x3C, peOffset, 4);
  Put(b, peOffset, 0x00004550, 4);
  Put(b, peOffset + 4, pe32Plus ? 0x8664 : 0x14C, 2);
  Put(b, peOffset + 20, optionalSize, 2);
  Put(b, peOffset + 22, 0x2102, 2);  // executable, DLL
  Put(b, opt, pe32Plus ? 0x20B : 0x10B, 2);
  Put(b, opt + 32, 0x1000, 4);  // section alignment
  Put(b, opt + 36, 0x200, 4);   // file alignment
  Put(b, opt + 56, 0x1000, 4);  // size of image
  Put(b, opt + 60, 0x200, 4);   // size of headers
  Put(b, opt + (pe32Plus ? 108 : 92), 16, 4);
  return b;
}

inline std::vector<uint8_t> ImageWithResources(const std::vector<ResourceItem>& items,
                                               bool pe32Plus = true) {
  return ReplaceResources(PeFile::FromBytes(EmptyImage(pe32Plus)), items);
}

inline ResourceItem StringBlockItem(uint16_t block, const StringBlock& texts,
                                    uint16_t language = kLanguageEnglishUs) {
  return {kResourceString, block, language, 0, EncodeStringBlock(texts)};
}

inline ResourceItem RcDataItem(uint16_t id, std::vector<uint8_t> data) {
  return {kResourceRcData, id, kLanguageEnglishUs, 0, std::move(data)};
}

// Headers of a PE32+ image with one section holding `data` at RVA 0x1000, which data directory
// `directory` (0 exports, 2 resources) points at.
inline constexpr uint32_t kSectionRva = 0x1000;
inline std::vector<uint8_t> ImageWithSection(const std::vector<uint8_t>& data, unsigned directory) {
  std::vector<uint8_t> b = EmptyImage(true);
  const size_t peOffset = 0x80, opt = peOffset + 24, table = opt + 240;
  const size_t raw = b.size();
  Put(b, peOffset + 6, 1, 2);
  Put(b, table, 0x617461642E, 8);  // ".data"
  Put(b, table + 8, data.size(), 4);
  Put(b, table + 12, kSectionRva, 4);
  Put(b, table + 16, data.size(), 4);
  Put(b, table + 20, raw, 4);
  Put(b, opt + 112 + 8 * directory, kSectionRva, 4);
  Put(b, opt + 112 + 8 * directory + 4, data.size(), 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Damaged files whose structures would need far more memory than the files' own size.
namespace damaged {

// A resource tree whose thousands of type entries all lead to one subtree that holds a long name.
inline std::vector<uint8_t> SharedSubtree(uint32_t typeCount = 4000, uint16_t nameLength = 8000) {
  const uint32_t shared = 16 + 8 * typeCount, languages = shared + 24, entry = languages + 24;
  const uint32_t name = entry + 16;
  std::vector<uint8_t> s(name + 2 + 2 * nameLength + 8, 'A');
  std::fill(s.begin(), s.begin() + name, 0);
  Put(s, 14, typeCount, 2);
  for (uint32_t i = 0; i < typeCount; ++i) {
    Put(s, 16 + 8 * i, i + 1, 4);
    Put(s, 20 + 8 * i, shared | 0x80000000u, 4);
  }
  Put(s, shared + 12, 1, 2);
  Put(s, shared + 16, name | 0x80000000u, 4);
  Put(s, shared + 20, languages | 0x80000000u, 4);
  Put(s, languages + 14, 1, 2);
  Put(s, languages + 16, kLanguageEnglishUs, 4);
  Put(s, languages + 20, entry, 4);
  Put(s, entry, kSectionRva + s.size() - 8, 4);
  Put(s, entry + 4, 8, 4);
  Put(s, name, nameLength, 2);
  return ImageWithSection(s, 2);
}

// A resource directory whose entries name overlapping places of one long run of spaces: each
// place reads as a different name of 8,224 (0x2020) characters.
inline std::vector<uint8_t> OverlappingNames(uint32_t entryCount = 2000) {
  const uint32_t names = 16 + 8 * entryCount;
  std::vector<uint8_t> s(names + 2 * (0x2020 + entryCount + 1), 0x20);
  std::fill(s.begin(), s.begin() + names, 0);
  Put(s, 12, entryCount, 2);
  for (uint32_t i = 0; i < entryCount; ++i) {
    Put(s, 16 + 8 * i, (names + 2 * i) | 0x80000000u, 4);
    Put(s, 20 + 8 * i, 0x80000000u, 4);
  }
  return ImageWithSection(s, 2);
}

// An export directory with one function and a name at each offset into the name bytes.
inline std::vector<uint8_t> ExportNames(const std::vector<uint32_t>& nameOffsets,
                                        const std::vector<uint8_t>& nameBytes) {
  const uint32_t count = static_cast<uint32_t>(nameOffsets.size());
  const uint32_t functions = 40, nameTable = functions + 4, ordinals = nameTable + 4 * count;
  const uint32_t names = ordinals + 2 * count;
  std::vector<uint8_t> s(names, 0);
  s.insert(s.end(), nameBytes.begin(), nameBytes.end());
  Put(s, 20, 1, 4);
  Put(s, 24, count, 4);
  Put(s, 28, kSectionRva + functions, 4);
  Put(s, 32, kSectionRva + nameTable, 4);
  Put(s, 36, kSectionRva + ordinals, 4);
  for (uint32_t i = 0; i < count; ++i) Put(s, nameTable + 4 * i, kSectionRva + names + nameOffsets[i], 4);
  return ImageWithSection(s, 0);
}

// An export name table that lists one long name again and again.
inline std::vector<uint8_t> RepeatedExportName(uint32_t count = 20000) {
  std::vector<uint8_t> name(1001, 'x');
  name.back() = 0;
  return ExportNames(std::vector<uint32_t>(count, 0), name);
}

// An export name table whose entries point one byte apart into runs of 1,023 letters: every
// entry is a different name, of 512 letters on average.
inline std::vector<uint8_t> OverlappingExportNames(uint32_t count = 20000) {
  std::vector<uint8_t> runs((count / 1023 + 1) * 1024, 'x');
  std::vector<uint32_t> offsets;
  for (uint32_t i = 0; i < count; ++i) offsets.push_back(i / 1023 * 1024 + i % 1023);
  for (size_t end = 1023; end < runs.size(); end += 1024) runs[end] = 0;
  return ExportNames(offsets, runs);
}

// Resources that all point at one block of data: each reads well, their copies would not fit.
inline std::vector<uint8_t> SharedResourceData(uint32_t count = 1000, uint32_t dataSize = 0x10000) {
  const uint32_t names = 24, languages = names + 16 + 8 * count, entries = languages + 24 * count;
  const uint32_t data = entries + 16 * count;
  std::vector<uint8_t> s(data + dataSize, 0x5A);
  std::fill(s.begin(), s.begin() + data, 0);
  Put(s, 14, 1, 2);
  Put(s, 16, kResourceRcData, 4);
  Put(s, 20, names | 0x80000000u, 4);
  Put(s, names + 14, count, 2);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t language = languages + 24 * i, entry = entries + 16 * i;
    Put(s, names + 16 + 8 * i, i + 1, 4);
    Put(s, names + 20 + 8 * i, language | 0x80000000u, 4);
    Put(s, language + 14, 1, 2);
    Put(s, language + 16, kLanguageEnglishUs, 4);
    Put(s, language + 20, entry, 4);
    Put(s, entry, kSectionRva + data, 4);
    Put(s, entry + 4, dataSize, 4);
  }
  return ImageWithSection(s, 2);
}

// Headers that claim 1,024 bytes in an 881-byte file whose optional header runs to 10 bytes
// before its end: a new section header would lie past the last byte.
inline std::vector<uint8_t> HeadersPastTheEnd() {
  std::vector<uint8_t> b = EmptyImage(true);
  b.resize(881, 0);
  const size_t opt = 0x80 + 24;
  Put(b, 0x80 + 20, b.size() - 10 - opt, 2);
  Put(b, opt + 60, 1024, 4);
  return b;
}

// An empty image with one 32-bit field of its optional header changed.
inline std::vector<uint8_t> EmptyImageWith(size_t field, uint32_t value) {
  std::vector<uint8_t> b = EmptyImage(true);
  Put(b, 0x80 + 24 + field, value, 4);
  return b;
}
inline constexpr size_t kFileAlignmentField = 36, kSizeOfHeadersField = 60;

}  // namespace damaged

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qyl::testing
