/*
 * Recognises a container by its signature and turns its key block into the RC4 state that
 * transforms the body.
 */
#include "cipher/CipherContainer.h"

#include <nettle/md5.h>

#include <algorithm>

namespace qyl::cipher {

namespace {

// ASCII upper case, whatever the process locale.
uint8_t AsciiUpper(uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - ('a' - 'A')) : byte;
}

}  // namespace

bool MatchesSignature(std::span<const uint8_t, kSignatureSize> bytes) {
  // Only the input is folded, so kSignature itself must stay in upper case to match.
  return std::equal(bytes.begin(), bytes.end(), kSignature, [](uint8_t byte, char expected) {
    return AsciiUpper(byte) == static_cast<uint8_t>(expected);
  });
}

std::vector<uint8_t> KeyMaterial(const TKeyBlock& block) {
  const auto mask = std::span(block).first<kMaskSize>();
  const auto pool = std::span(block).subspan<kMaskSize, kPoolSize>();
  std::vector<uint8_t> material;
  material.reserve(kPoolSize);
  for (std::size_t group = 0; group < kMaskSize; ++group) {
    for (std::size_t bit = 0; bit < 8; ++bit) {
      // A mask[2] of 0x05 selects pool[16] and then pool[18]. The order matters, since the digest
      // depends on it.
      if (mask[group] & (1u << bit)) material.push_back(pool[8 * group + bit]);
    }
  }
  return material;
}

TKey DeriveKey(const TKeyBlock& block) {
  static_assert(kKeySize == MD5_DIGEST_SIZE);
  const std::vector<uint8_t> material = KeyMaterial(block);
  md5_ctx hash;
  md5_init(&hash);
  md5_update(&hash, material.size(), material.data());
  TKey key;
  md5_digest(&hash, key.size(), key.data());
  return key;
}

TBodyCipher::TBodyCipher(const TKeyBlock& block) {
  const TKey key = DeriveKey(block);
  arcfour_set_key(&FRc4, key.size(), key.data());
}

void TBodyCipher::Apply(std::span<uint8_t> bytes) {
  // RC4 works byte by byte and keeps its position in FRc4, so the body may be cut into chunks of
  // any size. Each container needs a new object.
  arcfour_crypt(&FRc4, bytes.size(), bytes.data(), bytes.data());
}

}  // namespace qyl::cipher
