#include "codepage/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace qyl {
namespace {

// Length of the UTF-8 sequence that starts with `lead`.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Converts `input` from one encoding to another; an input unit that cannot be converted is
// skipped (`skip` gives its length) and `replacement` is written in its place.
QByteArray Convert(const QByteArray& input, const char* to, const char* from,
                   const QByteArray& replacement, size_t (*skip)(unsigned char)) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  QByteArray output;
  char* in = const_cast<char*>(input.constData());
  size_t inLeft = static_cast<size_t>(input.size());
  char chunk[256];
  while (inLeft > 0) {
    char* out = chunk;
    size_t outLeft = sizeof chunk;
    const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    output.append(chunk, static_cast<qsizetype>(out - chunk));
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    const size_t bad = std::min(skip(static_cast<unsigned char>(*in)), inLeft);
    in += bad;
    inLeft -= bad;
    output.append(replacement);
  }
  iconv_close(cd);
  return output;
}

QByteArray CharsetName(int codePage) {
  return codePage == 65001 ? QByteArray("UTF-8") : "CP" + QByteArray::number(codePage);
}

size_t OneByte(unsigned char) { return 1; }

}  // namespace

bool IsCodePageAvailable(int codePage) {
  if (codePage <= 0) return false;
  iconv_t cd = iconv_open("UTF-8", CharsetName(codePage).constData());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

QByteArray EncodeCodePage(const QString& text, int codePage) {
  return Convert(text.toUtf8(), CharsetName(codePage).constData(), "UTF-8", "?", Utf8Length);
}

QString DecodeCodePage(const QByteArray& bytes, int codePage) {
  return QString::fromUtf8(
      Convert(bytes, "UTF-8", CharsetName(codePage).constData(), "\xEF\xBF\xBD", OneByte));
}

}  // namespace qyl
