// String table blocks: sixteen texts, each a 16-bit character count and that many UTF-16 code
// units. String id n lies in block n / 16 + 1 at position n % 16.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qyl {

using StringBlock = std::array<std::u16string, 16>;

// Throws PeError when the block is shorter than its counts say.
StringBlock DecodeStringBlock(std::span<const uint8_t> data);
// Texts longer than 65535 code units cannot be stored; they are cut to that length.
std::vector<uint8_t> EncodeStringBlock(const StringBlock& block);

}  // namespace qyl
