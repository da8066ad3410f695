/*
 * Computes the CRC a byte at a time from a table of 256 entries. The running value stays in crc_,
 * so after one Init a long block can be fed through several Update calls in order.
 */
#include "update/Mycrc32.h"

#include <array>

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;

using CrcTable = std::array<uint32_t, 256>;

const CrcTable& Table() {
  static const CrcTable table = [] {
    CrcTable entries{};
    for (uint32_t i = 0; i < entries.size(); ++i) {
      uint32_t value = i << 24;
      // For i = 1 the set bit reaches the top at the eighth pass, so entry 1 is 0x04C11DB7.
      for (int bit = 0; bit < 8; ++bit) value = (value & 0x80000000u) ? (value << 1) ^ kPolynomial : value << 1;
      entries[i] = value;
    }
    return entries;
  }();
  return table;
}

}  // namespace

void tCrc32::Init() {
  Table();
  crc_ = 0xFFFFFFFF;
}

void tCrc32::Update(const void* data, unsigned count) {
  const CrcTable& table = Table();
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (unsigned i = 0; i < count; ++i) crc_ = (crc_ << 8) ^ table[(crc_ >> 24) ^ bytes[i]];
}
