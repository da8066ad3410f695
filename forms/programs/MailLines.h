// The texts the Ethernet page hands to the module's mail fields, without a window: the
// transparency of body lines that begin with a dot, and header texts kept on one line.
#pragma once

#include <QString>
#include <QStringList>

namespace qyl::programs {

// Every line loses its trailing blanks; a line that then begins with "." gets one more in front.
QStringList StuffMailLines(QStringList lines);
// A line that begins with "." loses one.
QStringList UnstuffMailLines(QStringList lines);
// The memo's lines as a mail field holds them: joined with CR LF, trimmed of blanks and line
// breaks at both ends.
QString JoinMailLines(const QStringList& lines);
// A mail field's text as lines (CR LF, CR or LF end a line).
QStringList SplitMailLines(const QString& text);
// The text without control characters: a CR or LF in a subject, sender, user name or recipient
// would start a new header line of the mail.
QString OneLine(const QString& text);

}  // namespace qyl::programs
