/*
 * Encodes UTF-16 text in a Windows code page with iconv, opening a new conversion for each call
 * that Converter closes on every way out.
 */
#include "CodePages.h"

#include <iconv.h>

#include <cerrno>

namespace qyltext {
namespace {

QByteArray IconvName(int codePage) {
  return codePage == 65001 ? QByteArray("UTF-8") : "CP" + QByteArray::number(codePage);
}

class Converter {
 public:
  // A code page of 0 or less gets the same -1 that iconv_open returns on failure, so Valid covers
  // both cases.
  explicit Converter(int codePage)
      : handle_(codePage > 0 ? iconv_open(IconvName(codePage) + "//IGNORE", "UTF-16LE")
                             : reinterpret_cast<iconv_t>(-1)) {}
  ~Converter() {
    if (Valid()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

bool IsCodePageAvailable(int codePage) { return Converter(codePage).Valid(); }

QByteArray ToCodePage(const QString& text, int codePage) {
  Converter converter(codePage);
  if (!converter.Valid()) return {};
  // iconv counts bytes: two for each UTF-16 unit going in, and room for four per unit plus four
  // coming out. "AB" gives 4 bytes of input and 12 of room, and the unused part is cut off at the
  // end.
  QByteArray in(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  QByteArray out(text.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  size_t inLeft = static_cast<size_t>(in.size());
  char* outPtr = out.data();
  size_t outLeft = static_cast<size_t>(out.size());
  // With //IGNORE, iconv skips what it cannot convert and reports EILSEQ at the end; every
  // convertible character has been written by then.
  if (iconv(converter.Handle(), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) &&
      errno != EILSEQ)
    return {};
  out.truncate(static_cast<qsizetype>(out.size() - outLeft));
  return out;
}

}  // namespace qyltext
