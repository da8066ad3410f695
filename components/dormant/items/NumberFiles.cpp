// The number's ini and HCF forms.
#include "dormant/ini/TCustomIniFile.h"
#include "dormant/items/TQylNumber.h"

// With key K, row index 2 and column index 3, the result is K, K2 or K2_3 by type. The HCF methods
// use the bare FileKeyName instead.
QString TQylNumber::FileKey() const {
  switch (Type()) {
    case ntSingle: return FileKeyName;
    case ntVectorElement: return FileKeyName + QString::number(rowIndex_);
    case ntMatrixElement: break;
  }
  return FileKeyName + QString::number(rowIndex_) + QLatin1Char('_') + QString::number(colIndex_);
}

bool TQylNumber::WriteToFile(TCustomIniFile* ini) {
  if (const std::optional<bool> done = FileStart()) return *done;
  WriteValue(ini, FileKey(), ecuValue_);
  return true;
}

bool TQylNumber::ReadFromFile(TCustomIniFile* ini) {
  if (const std::optional<bool> done = FileStart()) return *done;
  const QString key = FileKey();
  // A missing key is a failure here, while an array's ReadFromFile skips it and goes on.
  if (!ini->ValueExists(FileSection, key)) return false;
  bool written = false;
  if (StoreUserValue) {
    const std::optional<double> value = ReadUserValue(ini, key);
    if (!value) return false;
    if (OldReadFileMode) ecuValue_ = ConvertToEcu(*value, &ecuValue_);
    // The short circuit keeps SetData from being called in the old mode, where the value is only
    // held.
    written = OldReadFileMode || SetData(*value);
  } else {
    const std::optional<int> raw = ReadDeviceValue(ini, key);
    // ReadDeviceValue reads the key with the defaults 0 and 1; differing answers mean the entry
    // gave no integer, and the held value stays.
    if (!raw) return false;
    if (OldReadFileMode) ecuValue_ = *raw;
    written = OldReadFileMode || SetEcuData(*raw);
  }
  if (OldReadFileMode || !written) NotifyDataChanged();
  return written;
}

bool TQylNumber::WriteToHCFFile(TCustomIniFile* ini) {
  if (const std::optional<bool> done = FileStart()) return *done;
  // The line holds five leading fields and the one value; an index of 0 or 1 is written as 1.
  ini->WriteString(FileSection, FileKeyName,
                   HcfLine(Type(), colIndex_ >= 2 ? colIndex_ : 1, rowIndex_ >= 2 ? rowIndex_ : 1,
                           {ecuValue_}));
  return true;
}

bool TQylNumber::ReadFromHCFFile(TCustomIniFile* ini) {
  if (const std::optional<bool> done = FileStart()) return *done;
  // A count of 1 makes front() valid whenever a line was read; false has the five leading fields
  // dropped.
  const std::optional<std::vector<int>> values = ReadHcfLine(ini, 1, false);
  if (!values) return false;
  const bool written = SetEcuData(values->front());
  if (!written) NotifyDataChanged();
  return written;
}
