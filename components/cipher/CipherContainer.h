// Layout and key of the enciphered container that configuration files and firmware images share:
//
//   offset   0  22 bytes  signature "ENCRYPTED_FILE_V_01.01" (ASCII, no terminator)
//   offset  22  16 bytes  mask
//   offset  38 128 bytes  pool, 16 groups of 8 bytes
//   offset 166  n bytes   body: the plain body under one RC4 key stream
//
// The key material is the pool bytes selected by the mask (bit b of mask byte j selects pool
// byte 8j + b, taken in the order j, then b); the RC4 key is the whole 16-byte MD5 digest of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <nettle/arcfour.h>

namespace qyl::cipher {

inline constexpr char kSignature[] = "ENCRYPTED_FILE_V_01.01";
inline constexpr std::size_t kSignatureSize = sizeof(kSignature) - 1;
inline constexpr std::size_t kMaskSize = 16;
inline constexpr std::size_t kPoolSize = 8 * kMaskSize;
inline constexpr std::size_t kKeyBlockSize = kMaskSize + kPoolSize;
inline constexpr std::size_t kHeaderSize = kSignatureSize + kKeyBlockSize;
inline constexpr std::size_t kKeySize = 16;
static_assert(kSignatureSize == 22 && kKeyBlockSize == 144 && kHeaderSize == 166);

using TKeyBlock = std::array<uint8_t, kKeyBlockSize>;
using TKey = std::array<uint8_t, kKeySize>;

// True when the bytes are the signature, letter case ignored.
bool MatchesSignature(std::span<const uint8_t, kSignatureSize> bytes);

// The pool bytes the mask selects, 0 to 128 of them.
std::vector<uint8_t> KeyMaterial(const TKeyBlock& block);

// The RC4 key of a container: the MD5 digest of its key material.
TKey DeriveKey(const TKeyBlock& block);

// One continuous RC4 key stream over a container's body; the same call enciphers and deciphers.
class TBodyCipher {
 public:
  explicit TBodyCipher(const TKeyBlock& block);

  // Transforms the bytes in place, continuing the key stream where the last call stopped.
  void Apply(std::span<uint8_t> bytes);

 private:
  arcfour_ctx FRc4;
};

}  // namespace qyl::cipher
