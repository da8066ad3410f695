// The ini and HCF forms that all older items share: the common start rule, the section swap, the
// element values as user text or device integer, and the HCF line written, and read and checked
// whole before it is consumed.
#include <QScopeGuard>

#include "configfile/GeneralNumberFormat.h"
#include "data/ParseFloat.h"
#include "dormant/ini/TCustomIniFile.h"
#include "dormant/items/TQylSerialData.h"

namespace {

// An HCF line read field by field: a drop removes the text up to and including the next blank
// (nothing when none follows), a field taken where no blank follows is empty and leaves the rest.
class HcfFields {
 public:
  explicit HcfFields(QString line) : line_(std::move(line)), rest_(line_) {}
  bool BlankFollows() const { return rest_.contains(QLatin1Char(' ')); }
  void Drop(int count) {
    for (int i = 0; i < count; ++i) Take();
  }
  QStringView Take() {
    const qsizetype blank = rest_.indexOf(QLatin1Char(' '));
    if (blank < 0) return {};
    const QStringView field = rest_.left(blank);
    rest_ = rest_.mid(blank + 1);
    return field;
  }
  QStringView Rest() const { return rest_; }

 private:
  QString line_;
  QStringView rest_;
};

// A field as a 32-bit number in two's complement: at most eight hexadecimal digits, empty is 0.
std::optional<int> HcfNumber(QStringView field) {
  constexpr qsizetype kMostDigits = 8;
  if (field.size() > kMostDigits) return std::nullopt;
  uint32_t number = 0;
  for (QChar c : field) {
    const int digit = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
    if (digit < 0) return std::nullopt;
    number = number << 4 | static_cast<uint32_t>(digit);
  }
  return static_cast<int>(number);
}

}  // namespace

std::optional<bool> TQylSerialData::FileStart() const {
  if (FileKeyName.isEmpty() && FileSection.isEmpty()) return true;  // nothing to do
  if (FileKeyName.isEmpty() || FileSection.isEmpty()) return false;
  return std::nullopt;
}

bool TQylSerialData::WriteToSection(TCustomIniFile* ini, const QString& section) {
  const QString saved = FileSection;
  const auto restore = qScopeGuard([&] { FileSection = saved; });
  FileSection = section;
  return WriteToFile(ini);
}

bool TQylSerialData::ReadFromSection(TCustomIniFile* ini, const QString& section) {
  const QString saved = FileSection;
  const auto restore = qScopeGuard([&] { FileSection = saved; });
  FileSection = section;
  return ReadFromFile(ini);
}

void TQylSerialData::WriteValue(TCustomIniFile* ini, const QString& key, int raw) {
  if (StoreUserValue)
    ini->WriteString(FileSection, key, FormatGeneralNumber(ConvertToUser(raw), SystemDecimalSeparator()));
  else
    ini->WriteInteger(FileSection, key, raw);
}

std::optional<double> TQylSerialData::ReadUserValue(TCustomIniFile* ini, const QString& key) {
  double value = 0;
  if (!ParseFloatAnySeparator(ini->ReadString(FileSection, key, QString()), &value)) return std::nullopt;
  return value;
}

std::optional<int> TQylSerialData::ReadDeviceValue(TCustomIniFile* ini, const QString& key) {
  const int first = ini->ReadInteger(FileSection, key, 0);
  if (first != ini->ReadInteger(FileSection, key, 1)) return std::nullopt;
  return first;
}

QString TQylSerialData::HcfLine(int type, int field4, int field5, const std::vector<int>& values) const {
  QStringList fields{QString::number(0xF0 + type, 16), QString::number(DataId(), 16),
                     QString::number(DataMask(), 16), QString::number(field4, 16),
                     QString::number(field5, 16)};
  for (int value : values) fields.append(QString::number(static_cast<uint32_t>(value), 16));
  return fields.join(QLatin1Char(' ')).toUpper();
}

std::optional<std::vector<int>> TQylSerialData::ReadHcfLine(TCustomIniFile* ini, size_t count, bool matrix) {
  if (!ini->ValueExists(FileSection, FileKeyName)) return std::nullopt;
  HcfFields fields(ini->ReadString(FileSection, FileKeyName, QString()));
  uint64_t lineCount = count;  // the values the line holds
  if (matrix) {
    fields.Drop(3);
    const std::optional<int> cols = HcfNumber(fields.Take());
    const std::optional<int> rows = HcfNumber(fields.Take());
    if (!cols || !rows) return std::nullopt;
    lineCount = uint64_t{static_cast<uint32_t>(*cols)} * static_cast<uint32_t>(*rows);
  } else {
    fields.Drop(5);
  }
  // The values but the last are taken while a blank follows, the missing ones read as 0; the last
  // is the rest of the line. The item keeps the first `count`, 0 for those the line lacks.
  std::vector<int> values;
  uint64_t taken = 0;
  for (; taken + 1 < lineCount && fields.BlankFollows(); ++taken) {
    const std::optional<int> value = HcfNumber(fields.Take());
    if (!value) return std::nullopt;
    if (taken < count) values.push_back(*value);
  }
  if (lineCount > 0) {
    const std::optional<int> last = HcfNumber(fields.Rest());
    if (!last) return std::nullopt;
    while (values.size() < count && values.size() + 1 < lineCount) values.push_back(0);
    if (values.size() < count) values.push_back(*last);
  }
  values.resize(count, 0);
  ini->DeleteKey(FileSection, FileKeyName);  // a line is consumed by reading it
  return values;
}
