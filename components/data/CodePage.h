// Texts of the controller: single bytes in an 8-bit Windows code page, converted with iconv.
#pragma once

#include <QByteArray>
#include <QString>

// Characters the code page lacks become '?'.
QByteArray EncodeCodePage(const QString& text, int codePage);
// Bytes the code page leaves undefined become U+FFFD.
QString DecodeCodePage(const QByteArray& bytes, int codePage);
