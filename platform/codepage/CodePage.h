// Texts of the controller and of the language library in 8-bit Windows code pages, converted
// with glibc iconv (65001 is UTF-8).
#pragma once

#include <QByteArray>
#include <QString>

namespace qyl {

// True when the system can convert to and from the code page.
bool IsCodePageAvailable(int codePage);
// Characters the code page lacks become '?'. Empty when the code page is not available.
QByteArray EncodeCodePage(const QString& text, int codePage);
// Bytes the code page leaves undefined become U+FFFD. Empty when the code page is not available.
QString DecodeCodePage(const QByteArray& bytes, int codePage);

}  // namespace qyl
