#include "cipher/FileCipher.h"

#include <QFileDevice>
#include <QSaveFile>

#include <vector>

using namespace qyl::cipher;

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

// Reads until the span is full or the source ends; the count read, or -1 on a read error.
qint64 ReadUpTo(QIODevice& source, std::span<uint8_t> bytes) {
  qint64 total = 0;
  const auto size = static_cast<qint64>(bytes.size());
  while (total < size) {  // each pass reads at least one byte or leaves
    const qint64 got = source.read(reinterpret_cast<char*>(bytes.data()) + total, size - total);
    if (got < 0) return -1;
    if (got == 0) break;
    total += got;
  }
  return total;
}

bool WriteAll(QIODevice& destination, std::span<const uint8_t> bytes) {
  const auto size = static_cast<qint64>(bytes.size());
  return destination.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

// Hands buffered bytes of a file to the system, so that a failing write shows here.
bool Flush(QIODevice& destination) {
  auto* file = qobject_cast<QFileDevice*>(&destination);
  return !file || file->flush();
}

// Runs the rest of the source through the cipher into the destination.
bool TransformBody(QIODevice& source, QIODevice& destination, TBodyCipher& cipher) {
  std::vector<uint8_t> chunk(kChunkSize);
  for (;;) {  // each pass consumes at least one byte of the source or leaves
    const qint64 got = ReadUpTo(source, chunk);
    if (got < 0) return false;
    if (got == 0) return true;
    const auto bytes = std::span(chunk).first(static_cast<std::size_t>(got));
    cipher.Apply(bytes);
    if (!WriteAll(destination, bytes)) return false;
  }
}

bool CanRead(const QIODevice* source) { return source && source->isReadable(); }
bool CanWrite(const QIODevice* destination) { return destination && destination->isWritable(); }

}  // namespace

TFileCipherResult EncryptFileStream(QIODevice* source, QFileDevice* destination,
                                    TKeyBlockSource& keys) {
  if (!CanRead(source) || !CanWrite(destination)) return fcNoStream;
  TKeyBlock block;
  if (!keys.Fill(block)) return fcNoContext;
  TBodyCipher cipher(block);
  const auto signature = std::span(reinterpret_cast<const uint8_t*>(kSignature), kSignatureSize);
  if (!WriteAll(*destination, signature) || !WriteAll(*destination, block) ||
      !TransformBody(*source, *destination, cipher) || !Flush(*destination)) {
    return fcEncryptFailed;
  }
  return fcOk;
}

TFileCipherResult SaveEncryptedFile(QIODevice* source, const QString& path, TKeyBlockSource& keys) {
  if (!CanRead(source)) return fcNoStream;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fcNoStream;
  const TFileCipherResult result = EncryptFileStream(source, &file, keys);
  if (result != fcOk) return result;  // the unsaved file is discarded, the old one stays
  return file.commit() ? fcOk : fcEncryptFailed;
}

TFileCipherResult DecryptFileStream(QIODevice* source, QIODevice* destination) {
  if (!CanRead(source) || !CanWrite(destination)) return fcNoStream;
  std::array<uint8_t, kSignatureSize> signature;
  qint64 got = ReadUpTo(*source, signature);
  if (got < 0) return fcDecryptFailed;
  if (got != static_cast<qint64>(signature.size()) || !MatchesSignature(signature)) {
    return fcBadSignature;
  }
  TKeyBlock block;
  got = ReadUpTo(*source, block);
  if (got < 0) return fcDecryptFailed;
  if (got != static_cast<qint64>(block.size())) return fcNoKey;
  TBodyCipher cipher(block);
  if (!TransformBody(*source, *destination, cipher) || !Flush(*destination)) {
    return fcDecryptFailed;
  }
  return fcOk;
}
