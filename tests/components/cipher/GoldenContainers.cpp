// The fixed vectors were computed once with this Python program, independently of nettle:
//
//   import hashlib
//   def rc4(key, n):
//       S = list(range(256)); j = 0
//       for i in range(256):
//           j = (j + S[i] + key[i % len(key)]) & 255; S[i], S[j] = S[j], S[i]
//       i = j = 0; out = []
//       for _ in range(n):
//           i = (i + 1) & 255; j = (j + S[i]) & 255; S[i], S[j] = S[j], S[i]
//           out.append(S[(S[i] + S[j]) & 255])
//       return bytes(out)
//   mask = [0xFF,0x00,0x01,0x80,0xA5,0x5A,0x0F,0xF0,0x00,0x00,0x3C,0x00,0x01,0x02,0x04,0xFF]
//   pool = [0x80 + i for i in range(128)]
//   material = bytes(pool[8*j + b] for j in range(16) for b in range(8) if mask[j] >> b & 1)
//   key = hashlib.md5(material).digest()          # and hashlib.md5(b"") for the empty mask
//   print(material.hex(), key.hex(), rc4(key, 16).hex())
#include "tests/components/cipher/GoldenContainers.h"

#include <algorithm>
#include <utility>

namespace Golden {
namespace {

qyl::cipher::TKey KeyFromHex(const char* hex) {
  const QByteArray bytes = QByteArray::fromHex(hex);
  qyl::cipher::TKey key;
  std::copy_n(bytes.begin(), key.size(), key.begin());
  return key;
}

qyl::cipher::TKeyBlock BlockWithMask(const std::array<uint8_t, 16>& mask) {
  qyl::cipher::TKeyBlock block;
  std::copy(mask.begin(), mask.end(), block.begin());
  for (std::size_t i = 0; i < qyl::cipher::kPoolSize; ++i) {
    block[qyl::cipher::kMaskSize + i] = static_cast<uint8_t>(0x80 + i);
  }
  return block;
}

}  // namespace

qyl::cipher::TKeyBlock KeyBlock() {
  return BlockWithMask({0xFF, 0x00, 0x01, 0x80, 0xA5, 0x5A, 0x0F, 0xF0, 0x00, 0x00, 0x3C, 0x00,
                        0x01, 0x02, 0x04, 0xFF});
}

qyl::cipher::TKeyBlock EmptyMaskKeyBlock() { return BlockWithMask({}); }

QByteArray KeyMaterial() {
  return QByteArray::fromHex(
      "8081828384858687909fa0a2a5a7a9abacaeb0b1b2b3bcbdbebfd2d3d4d5e0e9f2f8f9fafbfcfdfeff");
}

qyl::cipher::TKey Key() { return KeyFromHex("d6f4309b9556e4aa7e579130c948725c"); }
qyl::cipher::TKey EmptyKey() { return KeyFromHex("d41d8cd98f00b204e9800998ecf8427e"); }

QByteArray KeyStreamStart() { return QByteArray::fromHex("d8ab305d264c265766980d4f61adcbef"); }
QByteArray EmptyKeyStreamStart() { return QByteArray::fromHex("656cd37bb49901240d9f0f0fb9c5875d"); }

QByteArray ReferenceRc4(const qyl::cipher::TKey& key, const QByteArray& data) {
  std::array<uint8_t, 256> s;
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i);
  uint8_t j = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    j = static_cast<uint8_t>(j + s[i] + key[i % key.size()]);
    std::swap(s[i], s[j]);
  }
  QByteArray out = data;
  uint8_t x = 0, y = 0;
  for (char& byte : out) {
    x = static_cast<uint8_t>(x + 1);
    y = static_cast<uint8_t>(y + s[x]);
    std::swap(s[x], s[y]);
    byte = static_cast<char>(byte ^ s[static_cast<uint8_t>(s[x] + s[y])]);
  }
  return out;
}

QByteArray Container(const QByteArray& plain) {
  const qyl::cipher::TKeyBlock block = KeyBlock();
  return QByteArray(qyl::cipher::kSignature) +
         QByteArray(reinterpret_cast<const char*>(block.data()), block.size()) +
         ReferenceRc4(Key(), plain);
}

QByteArray Body(qsizetype n) {
  QByteArray body(n, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) body[i] = static_cast<char>(i * 7 + 3);
  return body;
}

}  // namespace Golden
