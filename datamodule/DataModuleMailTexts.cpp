// The nine texts of the Ethernet module's e-mails, kept in fixed places of its external memory:
// UTF-8, subjects as MIME encoded words when they are not plain ASCII, the mail server's user
// name and password in Base64, the recipients one a line.
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TExtMemoryHandler.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/EthernetTables.h"

using qyl::datamodule::TMailFieldLayout;

namespace {

// GetMailFieldLayout maps a field number to its place in the external memory, and ReadMailText and
// WriteMailText walk the entries found there. DecodeEntry undoes what EncodeEntry does, so a
// change to one needs the same change in the other. Both directions share ExtMemory's position and
// error code and keep their accesses between opening and closing it. A write that ends without
// error also updates MailTexts.
constexpr char kEncodedWordStart[] = "=?UTF-8?B?";
constexpr char kEncodedWordEnd[] = "?=";
constexpr char kLineEnd[] = "\r\n";
constexpr uint8_t kErased = 255;

bool IsSubject(int field) {
  return field == MailText::kStartSubject || field == MailText::kEndSubject || field == MailText::kPeriodicSubject;
}
bool IsBase64Field(int field) { return field == MailText::kUserName || field == MailText::kPassword; }

// Every LF ends a CR LF pair.
QString WithCrLf(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Adds a CR only where it is lacking: "a\nb" becomes "a\r\nb", while an existing CR LF stays
    // as it is.
    if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r'))) result += QLatin1Char('\r');
    result += text[i];
  }
  return result;
}

// The bytes an entry holds for the text.
QByteArray EncodeEntry(int field, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  if (IsBase64Field(field)) return EncodeBase64Text(utf8);
  // The two encodings agree just for ASCII: "é" is two bytes in UTF-8 and one in Latin-1, so the
  // comparison detects a subject that needs an encoded word.
  if (IsSubject(field) && utf8 != text.toLatin1()) return kEncodedWordStart + EncodeBase64Text(utf8) + kEncodedWordEnd;
  return utf8;
}

QString DecodeEntry(int field, const QByteArray& bytes) {
  QByteArray utf8 = bytes;
  if (IsBase64Field(field)) {
    utf8 = QByteArray::fromBase64(bytes);
  } else if (IsSubject(field) && bytes.startsWith(kEncodedWordStart)) {
    // sizeof counts the closing zero, hence the -1. The subject "Hé" is stored as
    // "=?UTF-8?B?SMOp?=", 16 bytes, from which 10 in front and 2 behind are removed to leave
    // "SMOp".
    const qsizetype start = sizeof(kEncodedWordStart) - 1;
    utf8 = QByteArray::fromBase64(bytes.mid(start, bytes.size() - start - (sizeof(kEncodedWordEnd) - 1)));
  }
  return QString::fromUtf8(utf8);
}

}  // namespace

QByteArray EncodeBase64Text(const QByteArray& text) { return text.toBase64(); }

// Gives start, entry size, entry count and the distance between entries, in bytes. A size of 0
// means the field has no place, and callers must test for it before touching the memory.
TMailFieldLayout TNauriDataModule::GetMailFieldLayout(int field) {
  const int page = ExtMemory->BytesPerPage;
  switch (field) {
    case 0: return {0, page, 1, 0};
    // Twenty entries of one page fill pages 12 to 31, right up to the periodic subject on page 32.
    case MailText::kRecipients: return {12 * page, page, 20, page};
    case MailText::kStartSubject: return {2 * page, page, 1, 0};
    case MailText::kEndSubject: return {3 * page, page, 1, 0};
    case 4: return {4 * page, 4 * page, 1, 0};
    case 5: return {8 * page, 4 * page, 1, 0};
    case MailText::kUserName: return {page, page / 2, 1, 0};
    case MailText::kPassword: return {page + page / 2, page / 2, 1, 0};
    case MailText::kPeriodicSubject:
      if (FindItem(*ModuloEthernet, "PeriodicMailData")->GetDefined()) return {32 * page, page, 1, 0};
      break;
    default: break;
  }
  return {};
}

QString TNauriDataModule::ReadMailText(int field) {
  const TMailFieldLayout layout = GetMailFieldLayout(field);
  if (layout.size == 0) return {};
  QString text;
  ExtMemory->SetOpen(true);
  for (int entry = 0; entry < layout.count; ++entry) {
    ExtMemory->Seek(layout.start + entry * layout.stride);
    QByteArray bytes;
    uint8_t byte = 0;
    // An entry ends at its 0 byte; erased flash holds no text.
    while (bytes.size() < layout.size && ExtMemory->ErrorCode() == 0 && ExtMemory->ReadByte(&byte) && byte != 0 &&
           byte != kErased)
      bytes += static_cast<char>(byte);
    // The line end goes in before the entry is known to be empty, so two recipients read back as
    // "a\r\nb\r\n".
    if (entry > 0) text += QLatin1String(kLineEnd);
    text += DecodeEntry(field, bytes);
    if (bytes.isEmpty() || ExtMemory->ErrorCode() != 0) break;
  }
  ExtMemory->SetOpen(false);
  return text;
}

void TNauriDataModule::WriteMailText(int field, const QString& text) {
  const QString normalised = WithCrLf(text);
  const TMailFieldLayout layout = GetMailFieldLayout(field);
  if (layout.size == 0) return;
  ExtMemory->SetOpen(true);
  QString rest = normalised;
  // Runs through all entries even when the text has run out: the empty ones get a lone 0 byte,
  // which removes recipients from an earlier, longer list.
  for (int entry = 0; entry < layout.count && ExtMemory->ErrorCode() == 0; ++entry) {
    QString line = rest;
    rest.clear();
    if (layout.count > 1) {
      const qsizetype end = line.indexOf(QLatin1String(kLineEnd));
      if (end >= 0) {
        rest = line.mid(end + 2);
        line.truncate(end);
      }
    }
    QByteArray bytes = EncodeEntry(field, line);
    // One byte is kept for the closing 0. The encoded length decides, so the text is shortened and
    // encoded again: 128 bytes hold at most 93 ASCII characters in Base64.
    while (bytes.size() > layout.size - 1) {
      line.chop(line.size() > 1 && line.back().isLowSurrogate() ? 2 : 1);  // a whole character
      bytes = EncodeEntry(field, line);
    }
    bytes += '\0';
    ExtMemory->Seek(layout.start + entry * layout.stride);
    ExtMemory->Write(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
  }
  ExtMemory->SetOpen(false);
  // After a failed write MailTexts keeps its earlier text.
  if (ExtMemory->ErrorCode() == 0) MailTexts[field] = normalised;
}
