/*
 * Turns the marked lines of a language text into an offset table and the string bytes that follow
 * it. The text is cut into lines, each line is tested for the three markers, and what stands
 * between its quotes is taken as a number or a string. The pieces are views into the caller's
 * bytes until they are copied into the image, and no state is kept between calls.
 */
#include "update/LanguageImage.h"

#include <QList>
#include <QtEndian>

namespace qyl::update {
namespace {

constexpr char kIdentifierMarker[] = "//\xA7";
constexpr char kCharsetMarker[] = "//CHARSET";
constexpr char kStringMarker[] = "//#";

// CR, LF and CR LF each end one line. The index runs one past the last byte, so that a final line
// without a line break is returned too.
QList<QByteArrayView> Lines(QByteArrayView text) {
  QList<QByteArrayView> lines;
  qsizetype begin = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    lines << text.sliced(begin, i - begin);
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  return lines;
}

// The bytes between the first and the last double quote; empty with fewer than two.
QByteArrayView Quoted(QByteArrayView line) {
  const qsizetype first = line.indexOf('"');
  const qsizetype last = line.lastIndexOf('"');
  return first >= 0 && last > first ? line.sliced(first + 1, last - first - 1) : QByteArrayView();
}

// Text that is not a decimal number, or a missing one, counts as 0.
int QuotedNumber(QByteArrayView line) {
  bool ok = false;
  const int value = Quoted(line).toByteArray().toInt(&ok, 10);
  return ok ? value : 0;
}

void AppendOffset(QByteArray& table, int offset, bool bigEndian) {
  const char high = static_cast<char>((offset >> 8) & 0xFF), low = static_cast<char>(offset & 0xFF);
  table.append(bigEndian ? high : low);
  table.append(bigEndian ? low : high);
}

}  // namespace

TLanguageImage BuildLanguageImage(QByteArrayView text, int start, bool bigEndian) {
  TLanguageImage image;
  QList<QByteArrayView> strings;
  for (const QByteArrayView line : Lines(text)) {
    if (line.contains(QByteArrayView(kIdentifierMarker))) image.Identifier = QuotedNumber(line);
    if (line.contains(QByteArrayView(kCharsetMarker))) image.Charset = QuotedNumber(line);
    if (line.contains(QByteArrayView(kStringMarker))) strings << Quoted(line);
  }
  image.StringCount = static_cast<int>(strings.size());
  if (strings.isEmpty()) return image;

  // The first string starts behind the table. With start 100 and the strings AB and C, the table
  // takes 6 bytes and holds 106, 109 (AB and its zero byte) and 110, the end.
  int offset = start + 2 * image.StringCount + 2;
  for (qsizetype k = 0; k < strings.size(); ++k) {
    AppendOffset(image.Table, offset, bigEndian);
    image.Strings.append(strings[k]);
    if (k == 0) image.Strings.append('\0');
    offset += static_cast<int>(strings[k].size()) + (k == 0 ? 1 : 0);
  }
  AppendOffset(image.Table, offset, bigEndian);
  return image;
}

QByteArrayView PackageLanguageText(const QByteArray& buffer) {
  if (buffer.size() < 4) return {};
  const int32_t length = qFromLittleEndian<int32_t>(buffer.constData());
  if (length < 0 || length > buffer.size() - 4) return {};
  return QByteArrayView(buffer).sliced(4, length);
}

}  // namespace qyl::update
