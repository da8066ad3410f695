/*
 * Unpacks an encrypted resource held in memory into a buffer of a 32-bit little-endian length
 * followed by the decrypted body.
 */
#include "cipher/FileCipher.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

using namespace qyl::cipher;

bool DecryptResourceBuffer(QByteArrayView container, QByteArray& output) {
  // Emptied first and assigned only at the end, so a refused container leaves no earlier or
  // partial content behind.
  output.clear();
  const auto headerSize = static_cast<qsizetype>(kHeaderSize);
  if (container.isNull() || container.size() < headerSize) return false;
  const qsizetype bodySize = container.size() - headerSize;
  if (bodySize > std::numeric_limits<int32_t>::max()) return false;

  TKeyBlock block;
  const auto* bytes = reinterpret_cast<const uint8_t*>(container.data());
  std::copy_n(bytes + kSignatureSize, block.size(), block.begin());
  TBodyCipher cipher(block);

  constexpr qsizetype kCountSize = sizeof(int32_t);
  // The length field comes on top of the body: a 5-byte body gives 9 bytes, starting 05 00 00 00.
  QByteArray result(kCountSize + bodySize, Qt::Uninitialized);
  qToLittleEndian<int32_t>(static_cast<int32_t>(bodySize), result.data());
  auto* body = reinterpret_cast<uint8_t*>(result.data()) + kCountSize;
  std::copy_n(bytes + headerSize, bodySize, body);
  cipher.Apply(std::span(body, static_cast<std::size_t>(bodySize)));
  output = std::move(result);
  return true;
}
