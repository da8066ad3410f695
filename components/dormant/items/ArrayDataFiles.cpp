// The vector's and the matrix's ini and HCF forms; HCF values go column by column, a matrix's
// over its own dimensions whatever counts its line names.
#include "dormant/ini/TCustomIniFile.h"
#include "dormant/items/TQylArrayData.h"
#include "dormant/items/TQylMatrix.h"
#include "dormant/items/TQylVector.h"

bool TQylArrayData::WriteToFile(TCustomIniFile* ini) {
  // With both names empty this returns true, with just one empty false, and the ini is not touched
  // in either case.
  if (const std::optional<bool> done = FileStart()) return *done;
  for (int r = 0; r < Rows(); ++r)
    for (int c = 0; c < Cols(); ++c) WriteValue(ini, ElementKey(r, c), Held(r, c));
  return true;
}

bool TQylArrayData::ReadFromFile(TCustomIniFile* ini) {
  if (const std::optional<bool> done = FileStart()) return *done;
  // Starting from the held values lets an element whose key is missing or unreadable keep its
  // value.
  std::vector<int> values = held_;
  for (int r = 0; r < Rows(); ++r)
    for (int c = 0; c < Cols(); ++c) {
      const QString key = ElementKey(r, c);
      if (!ini->ValueExists(FileSection, key)) continue;
      int& value = values[static_cast<size_t>(r * Cols() + c)];
      SetElementLoop(r, c);
      if (StoreUserValue) {
        if (const std::optional<double> user = ReadUserValue(ini, key))
          value = ConvertToEcu(*user, &Held(r, c));
      } else if (const std::optional<int> raw = ReadDeviceValue(ini, key)) {
        if (PartialMask()) Reload();
        value = PartialMask() ? Merge(Held(r, c), *raw) : *raw;
      }
    }
  EndElementLoop();
  // The old mode takes the values over without a device write; otherwise SetEcuValues checks and
  // writes them as a whole.
  if (OldReadFileMode) {
    held_ = values;
    NotifyDataChanged();
    return true;
  }
  const bool written = SetEcuValues(values.data());
  if (!written) NotifyDataChanged();
  return written;
}

bool TQylArrayData::WriteToHCFFile(TCustomIniFile* ini) {
  if (const std::optional<bool> done = FileStart()) return *done;
  std::vector<int> values;
  // The outer loop runs over the columns, so an item of 2 rows and 3 columns gives (0,0), (1,0),
  // (0,1), (1,1), (0,2), (1,2).
  for (int c = 0; c < Cols(); ++c)
    for (int r = 0; r < Rows(); ++r) values.push_back(Held(r, c));
  const HcfHeader header = Hcf();
  ini->WriteString(FileSection, FileKeyName, HcfLine(header.type, header.field4, header.field5, values));
  return true;
}

bool TQylArrayData::ReadFromHCFFile(TCustomIniFile* ini) {
  if (const std::optional<bool> done = FileStart()) return *done;
  // Asking for held_.size() values guarantees that many in the answer, padded with 0, so the loop
  // below cannot run past its end.
  const std::optional<std::vector<int>> line = ReadHcfLine(ini, held_.size(), Hcf().dimensions);
  if (!line) return false;
  std::vector<int> values(held_.size());
  size_t next = 0;
  // Turns the column order of the line back into row order: with 2 rows and 3 columns the line's
  // third value is (0,1) and lands at index 1.
  for (int c = 0; c < Cols(); ++c)
    for (int r = 0; r < Rows(); ++r) values[static_cast<size_t>(r * Cols() + c)] = (*line)[next++];
  const bool written = SetEcuValues(values.data());
  if (!written) NotifyDataChanged();
  return written;
}

// ---- the kinds' keys and HCF headers ----

QString TQylVector::ElementKey(int, int col) const {
  // For element 3 of key K the results are K3 for a single vector, K2_3 for row 2 of a matrix and
  // K3_2 for column 2: the row number comes first in both matrix forms.
  const QString i = QString::number(col);
  switch (Type()) {
    case vtSingle: return FileKeyName + i;
    case vtMatrixRow: return FileKeyName + QString::number(rowIndex_) + QLatin1Char('_') + i;
    case vtMatrixCol: break;
  }
  return FileKeyName + i + QLatin1Char('_') + QString::number(colIndex_);
}

TQylArrayData::HcfHeader TQylVector::Hcf() const {
  // Indexes below 2 are written as 1, so 0 and 1 look alike in the line. The false makes reading
  // skip these fields instead of taking them as counts.
  return {3 + Type(), colIndex_ >= 2 ? colIndex_ : 1, rowIndex_ >= 2 ? rowIndex_ : 1, false};
}

QString TQylMatrix::ElementKey(int row, int col) const {
  switch (Type()) {
    case mtSingle: return FileKeyName;
    // A matrix of one column counts its keys by row, any other by column, so 4x1 and 1x4 both use
    // the suffixes 0 to 3.
    case mtVector: return FileKeyName + QString::number(colCount_ == 1 ? row : col);
    case mtMatrix: break;
  }
  return FileKeyName + QString::number(row) + QLatin1Char('_') + QString::number(col);
}

// The column count goes before the row count, the order in which ReadHcfLine takes them.
TQylArrayData::HcfHeader TQylMatrix::Hcf() const { return {6 + Type(), colCount_, rowCount_, true}; }
