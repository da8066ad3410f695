// The ini and HCF forms that all older items share: the common start rule, the section swap, the
// element values as user text or device integer, and the HCF line written and checked whole.
#include <QScopeGuard>

#include "configfile/GeneralNumberFormat.h"
#include "data/ParseFloat.h"
#include "dormant/ini/TCustomIniFile.h"
#include "dormant/items/TQylSerialData.h"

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

std::optional<std::vector<int>> TQylSerialData::ReadHcfLine(TCustomIniFile* ini, size_t count,
                                                            std::optional<std::pair<int, int>> dims) {
  if (!ini->ValueExists(FileSection, FileKeyName)) return std::nullopt;
  const QStringList fields = ini->ReadString(FileSection, FileKeyName, QString()).split(QLatin1Char(' '));
  if (static_cast<size_t>(fields.size()) != 5 + count) return std::nullopt;
  std::vector<uint32_t> numbers;
  for (const QString& field : fields) {
    bool ok = false;
    numbers.push_back(field.size() <= 8 ? field.toUInt(&ok, 16) : 0);
    if (!ok) return std::nullopt;
  }
  if (dims && (numbers[3] != static_cast<uint32_t>(dims->first) ||
               numbers[4] != static_cast<uint32_t>(dims->second)))
    return std::nullopt;
  ini->DeleteKey(FileSection, FileKeyName);  // a line is consumed by reading it
  return std::vector<int>(numbers.begin() + 5, numbers.end());
}
