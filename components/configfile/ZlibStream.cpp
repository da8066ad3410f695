/*
 * Packs a byte block into one zlib stream in a single call, and unpacks such a stream chunk by
 * chunk under a size limit. The two functions share no state, and both report failure as an empty
 * optional, which is distinct from a present but empty array.
 */
#include "configfile/ZlibStream.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

std::optional<QByteArray> ZlibCompress(QByteArrayView plain) {
  if (static_cast<unsigned long long>(plain.size()) > std::numeric_limits<uLong>::max()) {
    return std::nullopt;
  }
  const auto plainSize = static_cast<uLong>(plain.size());
  // compressBound gives the worst-case size, so one call has room enough; compress2 then
  // overwrites packedSize with the length really written, and the array is cut to it.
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

std::optional<QByteArray> ZlibInflate(QByteArrayView packed, qsizetype maxPlainBytes) {
  if (static_cast<unsigned long long>(packed.size()) > std::numeric_limits<uInt>::max()) {
    return std::nullopt;
  }
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());

  // One byte of room beyond the limit tells a stream that is too long from one that fits.
  const qsizetype room = maxPlainBytes + 1;
  // Memory grows with the real output, not with the limit. With a limit of 100 the room is 101: a
  // 100-byte text ends with one byte free and passes, a 101-byte text fills the room and is
  // refused.
  constexpr qsizetype kChunk = 64 * 1024;
  QByteArray plain;
  int status = Z_OK;
  // Every round either fills a chunk, which the room bounds, or ends the stream.
  while (status == Z_OK && plain.size() < room) {
    const qsizetype used = plain.size();
    const qsizetype chunk = std::min(kChunk, room - used);
    plain.resize(used + chunk);
    stream.next_out = reinterpret_cast<Bytef*>(plain.data() + used);
    stream.avail_out = static_cast<uInt>(chunk);
    status = inflate(&stream, Z_NO_FLUSH);
    plain.resize(used + chunk - static_cast<qsizetype>(stream.avail_out));
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the stream ends early
  }
  const bool whole =
      status == Z_STREAM_END && stream.avail_in == 0 && plain.size() <= maxPlainBytes;
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return plain;
}
