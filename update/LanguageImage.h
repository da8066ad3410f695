// A controller language from its text: the lines marked "//" + 0xA7 (identifier), "//CHARSET"
// and "//#" (one string each), and the image written into the controller's language area: the
// offset table (count + 1 entries of 16 bits in the main unit's byte order), string 0 with a zero
// byte, then the other strings without one. The text is bytes in the controller's code page and
// is never decoded.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace qyl::update {

struct TLanguageImage {
  int Charset = 0;
  int Identifier = 0;
  int StringCount = 0;
  QByteArray Table;    // the offset table
  QByteArray Strings;  // the strings that follow it
  int Size() const { return static_cast<int>(Table.size() + Strings.size()); }
  // The offset within the language area just past the image.
  int End(int start) const { return start + Size(); }
};

// The language text of a deciphered package resource: its 32-bit little-endian length, then the
// bytes; empty when the length does not fit the buffer.
QByteArrayView PackageLanguageText(const QByteArray& buffer);

// The image of a language that starts at offset start of the area. Offsets are written as their
// low 16 bits; a text without strings gives StringCount 0 and an empty image.
TLanguageImage BuildLanguageImage(QByteArrayView text, int start, bool bigEndian);

}  // namespace qyl::update
