/*
 * Serves the program's texts from the string table of a language library, where the texts of each
 * language follow those of the one before. Loading reads the two counts and fills the key list
 * from language 0; a component text's position in that list is then its string id, which GetString
 * turns into a text of the current language. In export mode the same list instead gathers
 * component texts and is written out when the library is freed. Changing a text rewrites the
 * library file, with a loaded library released before and loaded again after.
 */
#include "translator/TTranslator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>

#include "codepage/CodePage.h"
#include "translator/ComponentTexts.h"
#include "pe/PeFile.h"
#include "pe/PeResourceWriter.h"
#include "pe/PeStringTable.h"

namespace {

using qyl::PeError;
using qyl::PeFile;

constexpr int kMaxTextLength = 254;          // the reader's buffer holds 254 characters
constexpr int kMaxResourceStringId = 0xFFFF;  // string ids are 16-bit
constexpr uint16_t kStringsCountId = 10000;
constexpr uint16_t kLanguagesCountId = 10001;
constexpr std::array kCharsets = {0, 1, 2, 77, 128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238, 255};

// What the count exports compute: the 32-bit little-endian value at the start of the RCDATA
// resource (a shorter resource reads as if padded with zeros), 0 when the resource is missing.
uint32_t ReadCount(const PeFile& library, uint16_t id) {
  auto resource = library.FindResource(qyl::kResourceRcData, id, qyl::kLanguageEnglishUs);
  if (!resource) return 0;
  auto data = library.ResourceData(*resource);
  uint32_t value = 0;
  // The lowest byte comes first: 2C 01 00 00 gives 0x12C, or 300.
  for (size_t i = 0; i < std::min<size_t>(data.size(), 4); ++i) value |= uint32_t(data[i]) << (8 * i);
  return value;
}

}  // namespace

// Only the text is searched, so a "%s" inside arg stays as it is.
QString ReplaceFirstPlaceholder(QString text, const QString& arg) {
  const qsizetype at = text.indexOf(QStringLiteral("%s"));
  return at < 0 ? text : text.replace(at, 2, arg);
}

TTranslator::TTranslator(QObject* owner) : QObject(owner) {}

TTranslator::~TTranslator() {
  // Withdraws only if this translator is the installed source, so one installed later stays in
  // place.
  if (&qyl::Texts() == this) qyl::SetTextSource(nullptr);
  FreeLanguageLibrary();
}

void TTranslator::SetDllName(const QString& name) {
  if (name == dllName_) return;
  dllName_ = name;
  // The old library is freed before the new one is tried, so after a failed reload none is loaded.
  if (IsLoaded()) LoadLanguageLibrary();
}

QString TTranslator::LibraryPath() const {
  if (dllName_.isEmpty() || QFileInfo(dllName_).isAbsolute()) return dllName_;
  const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                      : QDir::currentPath();
  return QDir(folder).filePath(dllName_);
}

bool TTranslator::LoadLanguageLibrary() {
  FreeLanguageLibrary();
  lastError_.clear();
  try {
    if (dllName_.isEmpty()) throw PeError("no language library named");
    auto library = std::make_unique<PeFile>(PeFile::FromFile(QFile::encodeName(LibraryPath()).toStdString()));
    // A count whose export is missing is 1. A library that reports no languages has one.
    const int languages = library->FindExport("_MaxLanguages") ? ReadCount(*library, kLanguagesCountId) & 0xFF : 1;
    // Read as signed, so a stored 0xFFFFFFFF is -1 and is refused below.
    const int64_t strings = library->FindExport("_MaxStrings")
                                ? int64_t(static_cast<int32_t>(ReadCount(*library, kStringsCountId)))
                                : 1;
    if (strings < 0 || strings > kMaxResourceStringId + 1)
      throw PeError("the library reports " + std::to_string(strings) + " strings per language");
    // The members are set only once the counts have passed the checks; an exception before this
    // leaves no library loaded and both counts at 1.
    library_ = std::move(library);
    maxLanguages_ = std::max(languages, 1);
    maxStrings_ = static_cast<int>(strings);
  } catch (const std::exception& error) {
    // Damaged, unreadable or too large to hold (std::bad_alloc): a library that cannot be used.
    lastError_ = QString::fromStdString(error.what());
  }
  if (library_) {
    if (ExportToStrFile) {
      keyList_ = {QStringLiteral("COMPONENT\tITA"), QStringLiteral("Lingua\t&Italiano"),
                  QStringLiteral("CharSet\t1"), QStringLiteral("CodePage\t1252")};
    } else {
      FillKeyList();
    }
  }
  // A new library may have fewer languages: with 3 of them a current language of 4 becomes 2.
  // Charset and code page stay as they are until SetLinguaCorrente is called.
  linguaCorrente_ = std::clamp(linguaCorrente_, 0, maxLanguages_ - 1);
  return IsLoaded();
}

// Texts 0 .. MaxStrings - 1 of language 0, a line each (empty for a missing text), so that a
// line's position is its string id. Read a block of sixteen at a time.
void TTranslator::FillKeyList() {
  for (int first = 0; first < maxStrings_; first += 16) {
    qyl::StringBlock block;
    try {
      // String table blocks are numbered from 1 and hold sixteen ids each, so ids 32 to 47 are in
      // block 3.
      if (auto found = library_->FindResource(qyl::kResourceString, static_cast<uint16_t>(first / 16 + 1),
                                              qyl::kLanguageEnglishUs))
        block = qyl::DecodeStringBlock(library_->ResourceData(*found));
    } catch (const std::exception&) {
      block = {};  // a damaged block: its texts are missing
    }
    for (int i = first; i < std::min(first + 16, maxStrings_); ++i)
      keyList_.append(QString::fromStdU16String(block[i % 16]).left(kMaxTextLength));
  }
}

void TTranslator::FreeLanguageLibrary() {
  if (library_) {
    // The export has to be written before the list is cleared; a reload comes through here as well
    // and so also writes it.
    if (ExportToStrFile && !StrFile.isEmpty()) WriteExportFile();
    keyList_.clear();
    library_.reset();
  }
  maxLanguages_ = 1;
  maxStrings_ = 1;
}

void TTranslator::WriteExportFile() {
  QSaveFile file(StrFile);
  if (!file.open(QIODevice::WriteOnly)) return;
  for (const QString& line : keyList_) {
    QByteArray bytes = qyl::EncodeCodePage(line, codePage_);
    if (bytes.isEmpty() && !line.isEmpty()) bytes = line.toLocal8Bit();
    file.write(bytes + "\r\n");
  }
  file.commit();
}

// With 300 strings per language, text 5 of language 2 is string 605. The sum is done in 64 bits so
// that a large id cannot wrap round into the range LoadText accepts.
int64_t TTranslator::StringId(int language, int id) const { return id + int64_t(language) * maxStrings_; }

std::optional<QString> TTranslator::LoadText(int64_t resourceId) const {
  if (!library_ || resourceId < 0 || resourceId > kMaxResourceStringId) return std::nullopt;
  try {
    auto text = library_->LoadString(static_cast<uint32_t>(resourceId), qyl::kLanguageEnglishUs);
    // A string table stores an unused id as an empty text, so empty and missing are the same here.
    if (!text || text->empty()) return std::nullopt;
    return QString::fromStdU16String(*text).left(kMaxTextLength);
  } catch (const std::exception&) {
    return std::nullopt;  // a damaged block: its texts are missing
  }
}

void TTranslator::SetLinguaCorrente(int language) {
  if (language < 0 || language >= maxLanguages_) return;
  // Set before the calls below, because GetString reads the current language: its text 1 is the
  // charset and text 2 the code page. Text that is not a number keeps the present setting, and the
  // signal comes last so that its receivers see the new ones.
  linguaCorrente_ = language;
  bool ok = false;
  const int charset = GetString(1).toInt(&ok);
  SetCharset(ok ? charset : charset_);
  const int codePage = GetString(2).toInt(&ok);
  SetCodePage(ok ? codePage : codePage_);
  emit LanguageChanged();
}

void TTranslator::SetCharset(int charset) {
  if (std::ranges::find(kCharsets, charset) != kCharsets.end()) charset_ = charset;
}

bool TTranslator::SetCodePage(int codePage) {
  if (!qyl::IsCodePageAvailable(codePage)) return false;
  codePage_ = codePage;
  return true;
}

QString TTranslator::DoMissingString(int id) const {
  QString text;
  // A handler must not ask GetString for the same missing id without a default, as that would call
  // the handler again.
  if (OnMissingString) OnMissingString(const_cast<TTranslator*>(this), id, text);
  return text;
}

QString TTranslator::GetString(int id, int maxLen) const {
  QString text = LoadText(StringId(linguaCorrente_, id)).value_or(QString());
  if (text.isEmpty()) text = DoMissingString(id);
  return maxLen > 0 ? text.left(maxLen) : text;
}

QString TTranslator::GetString(int id, const QString& defaultText, int maxLen) const {
  const QString text = LoadText(StringId(linguaCorrente_, id)).value_or(defaultText);
  return maxLen > 0 ? text.left(maxLen) : text;
}

QString TTranslator::GetComposedString(int id, const QString& arg, int maxLen) const {
  // maxLen cuts the text before arg goes in, so the result can be longer than maxLen and a "%s"
  // beyond the cut is lost.
  return ReplaceFirstPlaceholder(GetString(id, maxLen), arg);
}

QString TTranslator::GetComposedString(int id, const QString& defaultText, const QString& arg,
                                       int maxLen) const {
  return ReplaceFirstPlaceholder(GetString(id, defaultText, maxLen), arg);
}

QByteArray TTranslator::ToCurrentCodePage(const QString& text) const {
  return qyl::EncodeCodePage(text, codePage_).left(kMaxTextLength);
}

QByteArray TTranslator::GetStringCP(int id) const {
  auto text = LoadText(StringId(linguaCorrente_, id));
  return text ? ToCurrentCodePage(*text) : DoMissingString(id).toLocal8Bit();
}

QByteArray TTranslator::GetStringCP(int id, const QByteArray& defaultText) const {
  auto text = LoadText(StringId(linguaCorrente_, id));
  return text ? ToCurrentCodePage(*text) : defaultText;
}

QByteArray TTranslator::GetFirstStringCP(int language) const {
  // Without this check, the name of a language past the last one would be looked up among ids that
  // belong to none.
  if (language < 0 || language >= maxLanguages_) return DoMissingString(0).toLocal8Bit();
  auto text = LoadText(StringId(language, 0));
  return text ? ToCurrentCodePage(*text) : DoMissingString(0).toLocal8Bit();
}

QString TTranslator::GetFirstString(int language) const {
  if (language < 0 || language >= maxLanguages_) return DoMissingString(0);
  auto text = LoadText(StringId(language, 0));
  return text ? *text : DoMissingString(0);
}

void TTranslator::GetComponentString(QObject* component) {
  if (!component || !library_) return;
  const QString name = component->objectName();
  for (const ComponentText& text : ComponentTexts(component)) {
    const QString key = name + text.path;
    if (ExportToStrFile) {
      if (text.exported) keyList_.append(key + QLatin1Char('\t') + text.text);
    } else if (const qsizetype index = keyList_.indexOf(key); index >= 0) {
      // If Label1->Caption is at position 42 of the key list, the label gets text 42 of the
      // current language.
      text.set(GetString(static_cast<int>(index)));
    }
  }
}

bool TTranslator::SetString(int id, const QString& text, int language) {
  const bool wasLoaded = IsLoaded();
  if (!wasLoaded && !LoadLanguageLibrary()) return false;
  // A negative language passes, as it stands for the current one. A library loaded just for this
  // call is freed again on each early return.
  if (id < 0 || id >= maxStrings_ || language >= maxLanguages_) {
    if (!wasLoaded) FreeLanguageLibrary();
    return false;
  }
  if (language >= 0) SetLinguaCorrente(language);
  // Worked out before the library is freed, since that sets maxStrings_ back to 1.
  const int64_t resourceId = StringId(linguaCorrente_, id);
  if (resourceId > kMaxResourceStringId) {
    if (!wasLoaded) FreeLanguageLibrary();
    return false;
  }
  FreeLanguageLibrary();
  const bool written = RewriteString(static_cast<int>(resourceId), text);
  // Loading starts by clearing lastError_, so the error of the rewrite is kept aside and put back.
  const QString rewriteError = lastError_;
  const bool reloaded = !wasLoaded || LoadLanguageLibrary();
  if (!written) lastError_ = rewriteError;
  return written && reloaded;
}

// Replaces one text of a string table block (language 1033), keeping the other fifteen texts of
// the block whole, and writes the file atomically: a failed write keeps the old file.
bool TTranslator::RewriteString(int resourceId, const QString& text) {
  try {
    const QString path = LibraryPath();
    const PeFile file = PeFile::FromFile(QFile::encodeName(path).toStdString());
    // String 605 is in block 38 at place 13, counted from 0.
    const uint16_t block = static_cast<uint16_t>(resourceId / 16 + 1);
    std::vector<qyl::ResourceItem> items = qyl::CopyResources(file);
    qyl::StringBlock texts;
    if (auto existing = file.FindResource(qyl::kResourceString, block, qyl::kLanguageEnglishUs))
      texts = qyl::DecodeStringBlock(file.ResourceData(*existing));
    texts[resourceId % 16] = text.toStdU16String();
    // The old block has to go before the new one is added, or the library would get two entries
    // with the same type, name and language.
    std::erase_if(items, [block](const qyl::ResourceItem& item) {
      return item.type.Matches(qyl::kResourceString) && item.name.Matches(block) &&
             item.language == qyl::kLanguageEnglishUs;
    });
    items.push_back({qyl::kResourceString, block, qyl::kLanguageEnglishUs, 0,
                     qyl::EncodeStringBlock(texts)});
    const std::vector<uint8_t> bytes = qyl::ReplaceResources(file, items);
    PeFile::FromBytes(bytes);  // what is written must read back

    // The file on disk is untouched until commit; an exception above or a short write leaves it as
    // it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !out.commit()) {
      lastError_ = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
      return false;
    }
    lastError_.clear();
    return true;
  } catch (const std::exception& error) {
    lastError_ = QString::fromStdString(error.what());
    return false;
  }
}
