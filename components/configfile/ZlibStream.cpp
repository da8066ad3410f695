#include "ZlibStream.h"

#include <zlib.h>

#include <limits>

std::optional<QByteArray> ZlibCompress(QByteArrayView plain) {
  if (static_cast<unsigned long long>(plain.size()) > std::numeric_limits<uLong>::max()) {
    return std::nullopt;
  }
  const auto plainSize = static_cast<uLong>(plain.size());
  uLongf packedSize = compressBound(plainSize);
  QByteArray packed(static_cast<qsizetype>(packedSize), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(plain.data()), plainSize,
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return std::nullopt;
  }
  packed.truncate(static_cast<qsizetype>(packedSize));
  return packed;
}
