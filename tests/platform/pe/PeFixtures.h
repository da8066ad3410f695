// Small PE files for tests, written byte by byte: headers without sections, to which
// ReplaceResources adds a resource section.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PeResourceWriter.h"
#include "PeStringTable.h"

namespace qylpe::testing {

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

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qylpe::testing
