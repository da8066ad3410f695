/*
 * Converts a string table block to sixteen texts and back by walking it from front to back, since
 * each text's place depends on the lengths before it.
 */
#include "pe/PeStringTable.h"

#include <algorithm>

#include "pe/PeBytes.h"

namespace qyl {

StringBlock DecodeStringBlock(std::span<const uint8_t> data) {
  const PeBytes in(data);
  StringBlock block;
  uint64_t at = 0;
  for (std::u16string& text : block) {
    const uint16_t count = in.U16(at, "string table entry");
    text = in.Utf16(at + 2, count, "string table text");
    // An empty text still takes its 2-byte count; a text of two units takes 6 bytes.
    at += 2 + 2ull * count;
  }
  return block;
}

std::vector<uint8_t> EncodeStringBlock(const StringBlock& block) {
  std::vector<uint8_t> out;
  for (const std::u16string& text : block) {
    // Cut so that the count fits its 16-bit field.
    const size_t count = std::min<size_t>(text.size(), 0xFFFF);
    out.push_back(static_cast<uint8_t>(count));
    out.push_back(static_cast<uint8_t>(count >> 8));
    for (size_t i = 0; i < count; ++i) {
      out.push_back(static_cast<uint8_t>(text[i]));
      out.push_back(static_cast<uint8_t>(text[i] >> 8));
    }
  }
  return out;
}

}  // namespace qyl
