/*
 * Builds DNS queries and decodes their answers as plain bytes, leaving sending and receiving to
 * the caller. A name becomes a question in EncodeQuestion, EncodeQuery puts the header before it,
 * and DecodeAnswer needs the same id and question to recognise the answer. EncodeQuestion does not
 * call QueryName, so an address meant for a PTR query has to pass through that first. DecodeAnswer
 * gives none for a datagram that does not belong to the query, and a Failed outcome for one that
 * does but cannot be used.
 */
#include "dns/DnsMessage.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QtEndian>

namespace qyl {
namespace {

constexpr int kHeaderBytes = 12;
constexpr int kRecordFixedBytes = 10;  // type, class, time to live, data length
constexpr int kMaxNameBytes = 255;     // a name's wire form, length bytes included
constexpr int kMaxLabelBytes = 63;
constexpr int kMaxPointerJumps = 64;
constexpr quint16 kClassIn = 1;
constexpr quint16 kFlagResponse = 0x8000;
constexpr quint16 kOpcodeMask = 0x7800;
constexpr quint16 kFlagTruncated = 0x0200;
constexpr quint16 kFlagRecursionDesired = 0x0100;
constexpr quint16 kRcodeMask = 0x000F;
constexpr quint16 kRcodeNoError = 0;
constexpr quint16 kRcodeNameError = 3;
constexpr uchar kPointerMark = 0xC0;

// A dot inside a label is refused because labels are joined with dots, where it would pass for a
// separator.
bool IsNameByte(uchar byte) { return byte > ' ' && byte < 0x7F && byte != '.'; }

quint16 U16At(const QByteArray& bytes, qsizetype at) { return qFromBigEndian<quint16>(bytes.constData() + at); }

void AppendU16(QByteArray& bytes, quint16 value) {
  bytes.append(char(value >> 8));
  bytes.append(char(value & 0xFF));
}

// Reads the name at `at`, following compression pointers, within the message's first `end` bytes.
// A pointer must lead before everything read of this name so far, which ends every chain; the
// jumps and the name's length are bounded as well. On success `at` is past the name's bytes in
// place (its first pointer, or its end).
std::optional<QString> ReadName(const QByteArray& message, qsizetype& at, qsizetype end) {
  QStringList labels;
  qsizetype position = at;
  qsizetype lowestRead = at;
  std::optional<qsizetype> resume;
  int nameBytes = 0;
  for (int jumps = 0; jumps <= kMaxPointerJumps;) {
    if (position >= end) return std::nullopt;
    const uchar length = uchar(message[position]);
    if ((length & kPointerMark) == kPointerMark) {
      if (position + 1 >= end) return std::nullopt;
      // The low six bits of the first byte are the high part of the offset: C0 0C gives 12, the
      // first byte after the header.
      const qsizetype target = ((length & ~kPointerMark) << 8) | uchar(message[position + 1]);
      if (target < kHeaderBytes || target >= lowestRead) return std::nullopt;
      // Just the first pointer sets this, since the record goes on right after it however far the
      // chain leads.
      if (!resume) resume = position + 2;
      position = lowestRead = target;
      ++jumps;
      continue;
    }
    if (length & kPointerMark) return std::nullopt;  // the other label kinds are not in use
    nameBytes += 1 + length;
    // The closing zero byte is counted too, and a label must end within `end`.
    if (nameBytes > kMaxNameBytes || position + 1 + length > end) return std::nullopt;
    if (length == 0) {
      at = resume.value_or(position + 1);
      return labels.join(QLatin1Char('.'));
    }
    const QByteArray label = message.mid(position + 1, length);
    if (!std::all_of(label.begin(), label.end(), [](char byte) { return IsNameByte(uchar(byte)); })) return std::nullopt;
    labels.append(QString::fromLatin1(label));
    position += 1 + length;
  }
  // Reached at the 65th pointer.
  return std::nullopt;
}

// Reads one answer record at `at` and moves past it. A record of another class or type is
// skipped (none); a malformed one is an error.
struct RecordRead {
  // False by default, so that `return {}` reports a malformed record.
  bool wellFormed = false;
  std::optional<DnsRecord> record;
};

RecordRead ReadRecord(const QByteArray& message, qsizetype& at) {
  const std::optional<QString> owner = ReadName(message, at, message.size());
  if (!owner || at + kRecordFixedBytes > message.size()) return {};
  const quint16 type = U16At(message, at);
  const quint16 recordClass = U16At(message, at + 2);
  const quint16 dataLength = U16At(message, at + 8);
  const qsizetype dataStart = at + kRecordFixedBytes;
  const qsizetype dataEnd = dataStart + dataLength;
  if (dataEnd > message.size()) return {};
  // Moved before class and type are looked at, so that a skipped record still leaves `at` on the
  // next one.
  at = dataEnd;
  if (recordClass != kClassIn) return {true, std::nullopt};
  switch (DnsType(type)) {
    case DnsType::A:
      if (dataLength != 4) return {};
      return {true, DnsRecord{*owner, DnsType::A, QHostAddress(qFromBigEndian<quint32>(message.constData() + dataStart)).toString()}};
    case DnsType::CNAME:
    case DnsType::PTR: {
      qsizetype nameAt = dataStart;
      const std::optional<QString> target = ReadName(message, nameAt, dataEnd);
      // The name must fill the data exactly; its pointers may still lead back to earlier parts of
      // the message.
      if (!target || nameAt != dataEnd) return {};
      return {true, DnsRecord{*owner, DnsType(type), *target}};
    }
  }
  return {true, std::nullopt};
}

DnsAnswer Failed() { return {DnsOutcome::Failed, {}}; }

}  // namespace

QString QueryName(const QString& name, DnsType type) {
  // The pattern demands four groups of digits; QHostAddress then refuses a group such as 300.
  static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  const QHostAddress address(name);
  if (type != DnsType::PTR || !dotted.match(name).hasMatch() || address.protocol() != QAbstractSocket::IPv4Protocol)
    return name;
  // For a.b.c.d the lowest byte is d, so the result is d.c.b.a.in-addr.arpa.
  const quint32 value = address.toIPv4Address();
  return QStringLiteral("%1.%2.%3.%4.in-addr.arpa")
      .arg(value & 0xFF).arg((value >> 8) & 0xFF).arg((value >> 16) & 0xFF).arg(value >> 24);
}

// Drops one closing dot. An empty result, also what toAce gives for a name it cannot convert,
// makes EncodeQuestion return none.
QString AsciiName(const QString& name) {
  const QString text = name.endsWith(QLatin1Char('.')) ? name.chopped(1) : name;
  return text.isEmpty() ? QString() : QString::fromLatin1(QUrl::toAce(text));
}

std::optional<QByteArray> EncodeQuestion(const QString& name, DnsType type) {
  const QByteArray ascii = AsciiName(name).toLatin1();
  if (ascii.isEmpty()) return std::nullopt;
  QByteArray question;
  // "ab.c" becomes 2 a b 1 c 0, followed by two bytes each of type and class. An empty label, as
  // in "a..b", is refused because its zero length would end the name early.
  for (const QByteArray& label : ascii.split('.')) {
    if (label.isEmpty() || label.size() > kMaxLabelBytes) return std::nullopt;
    if (!std::all_of(label.begin(), label.end(), [](char byte) { return IsNameByte(uchar(byte)); })) return std::nullopt;
    question.append(char(label.size()));
    question.append(label);
  }
  question.append('\0');
  // Checked before type and class are appended, as the limit is for the name alone.
  if (question.size() > kMaxNameBytes) return std::nullopt;
  AppendU16(question, quint16(type));
  AppendU16(question, kClassIn);
  return question;
}

QByteArray EncodeQuery(quint16 id, const QByteArray& question) {
  QByteArray query;
  AppendU16(query, id);
  AppendU16(query, kFlagRecursionDesired);
  for (quint16 count : {1, 0, 0, 0}) AppendU16(query, count);  // one question, no records
  return query + question;
}

std::optional<DnsAnswer> DecodeAnswer(const QByteArray& datagram, quint16 id, const QByteArray& question) {
  if (datagram.size() < kHeaderBytes + question.size()) return std::nullopt;
  const quint16 flags = U16At(datagram, 2);
  const qsizetype nameBytes = question.size() - 4;  // the type and class follow the name
  // The name may come back in other letter case, while type and class must match exactly. Length
  // bytes are at most 63, below 'A' (65), so ignoring case cannot blur them.
  const bool sameQuestion =
      datagram.mid(kHeaderBytes, nameBytes).compare(question.left(nameBytes), Qt::CaseInsensitive) == 0 &&
      datagram.mid(kHeaderBytes + nameBytes, 4) == question.right(4);
  if (U16At(datagram, 0) != id || !(flags & kFlagResponse) || U16At(datagram, 4) != 1 || !sameQuestion)
    return std::nullopt;

  const quint16 rcode = flags & kRcodeMask;
  // A truncated answer fails as a whole instead of passing on part of its records.
  if ((flags & kOpcodeMask) || (flags & kFlagTruncated)) return Failed();
  if (rcode == kRcodeNameError) return DnsAnswer{DnsOutcome::NoSuchName, {}};
  if (rcode != kRcodeNoError) return Failed();

  DnsAnswer answer{DnsOutcome::Answered, {}};
  // Reading starts after the echoed question and covers just the answer section; whatever follows
  // is ignored.
  qsizetype at = kHeaderBytes + question.size();
  const quint16 records = U16At(datagram, 6);
  for (quint16 i = 0; i < records; ++i) {
    RecordRead read = ReadRecord(datagram, at);
    // One malformed record discards those already read. A count higher than the records present
    // ends here too, when the bytes run out.
    if (!read.wellFormed) return Failed();
    if (read.record) answer.records.append(std::move(*read.record));
  }
  return answer;
}

}  // namespace qyl
