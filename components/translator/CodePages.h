// Windows code pages through glibc iconv.
#pragma once

#include <QByteArray>
#include <QString>

namespace qyltext {

// True when the system can convert to and from the Windows code page.
bool IsCodePageAvailable(int codePage);
// The text in the code page; characters the code page lacks are dropped. Empty when the code
// page is not available.
QByteArray ToCodePage(const QString& text, int codePage);

}  // namespace qyltext
