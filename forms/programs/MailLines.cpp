/*
 * Converts mail text between the memo's lines and the single string of a mail field, doubling and
 * removing leading dots.
 */
#include "forms/programs/MailLines.h"

#include <QRegularExpression>

namespace qyl::programs {
namespace {

const QLatin1Char kDot('.');

}  // namespace

// Trimming comes before the dot test; the list is a copy, so the caller's lines stay unchanged.
QStringList StuffMailLines(QStringList lines) {
  for (QString& line : lines) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace()) --end;
    line.truncate(end);
    if (line.startsWith(kDot)) line.prepend(kDot);
  }
  return lines;
}

QStringList UnstuffMailLines(QStringList lines) {
  for (QString& line : lines)
    if (line.startsWith(kDot)) line.remove(0, 1);
  return lines;
}

QString JoinMailLines(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")).trimmed(); }

QStringList SplitMailLines(const QString& text) {
  // CR LF must be the first alternative, or each pair would split twice and add an empty line.
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  return text.split(lineEnd);
}

QString OneLine(const QString& text) {
  QString line;
  line.reserve(text.size());
  // Tabs are control characters too and are dropped.
  for (QChar c : text)
    if (c.category() != QChar::Other_Control) line += c;
  return line;
}

}  // namespace qyl::programs
