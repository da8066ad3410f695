/*
 * Maps one run of device integers onto the library calls that reach it. The base class's
 * operations end in ReadCalls, WriteCalls and the callback in SetData, which pick the call from
 * ByAddress first and from Type second. Type is worked out anew from rowIndex_ and colIndex_ at
 * each call, so changing an index redirects the next transfer without touching the held values.
 * colCount_ is the element count in all three forms, even for a column, whose elements lie in
 * successive matrix rows.
 */
#include "dormant/items/TQylVector.h"

#include <algorithm>

TQylVector::TQylVector(QObject* owner) : TQylArrayData(dkVector, owner) {
  SetColumns(colCount_);
  AllocateMemory();
}

TQylVector::TQylVector(QObject* owner, int serialCode, int rowIndex, int colIndex)
    : TQylVector(owner) {
  SetSerialCode(serialCode);
  if (rowIndex >= 0) rowIndex_ = rowIndex;
  if (colIndex >= 0) colIndex_ = colIndex;
}

void TQylVector::SetArrayDimension(int count) {
  // The low byte decides: 260 becomes 4, while 256 is refused because its low byte is 0. An
  // unchanged count returns early, so the held values survive.
  if (count <= 0 || (count & 0xFF) == 0 || (count & 0xFF) == colCount_) return;
  colCount_ = count & 0xFF;
  AllocateMemory();
  SetColumns(colCount_);
}

TVectorType TQylVector::Type() const {
  // The column index is tested first, so an object constructed with both indexes counts as a
  // column.
  if (colIndex_ >= 0) return vtMatrixCol;
  return rowIndex_ < 0 ? vtSingle : vtMatrixRow;
}

// Keeps at most one index at 0 or more, which is what Type reads back. An index already set for
// the chosen form is kept; otherwise it starts at 0.
void TQylVector::SetType(TVectorType type) {
  switch (type) {
    case vtSingle: rowIndex_ = colIndex_ = -1; break;
    case vtMatrixRow:
      colIndex_ = -1;
      rowIndex_ = std::max(rowIndex_, 0);
      break;
    case vtMatrixCol:
      rowIndex_ = -1;
      colIndex_ = std::max(colIndex_, 0);
      break;
  }
}

void TQylVector::SetRowIndex(int index) {
  if (index >= 0 && rowIndex_ >= 0) rowIndex_ = index;
}

void TQylVector::SetColIndex(int index) {
  if (index >= 0 && colIndex_ >= 0) colIndex_ = index;
}

QList<double> TQylVector::DefaultValues() const {
  return QList<double>{static_cast<double>(defaults_.size())} +
         QList<double>(defaults_.begin(), defaults_.end());
}

bool TQylVector::SetDefaultValues(const QList<double>& values) {
  // The count must match the list exactly: {2, 5, 7} is taken, {2, 5} is refused before a default
  // changes.
  if (values.isEmpty() || values[0] < 0 || values.size() != 1 + static_cast<qsizetype>(values[0]))
    return false;
  for (qsizetype i = 1; i < values.size(); ++i) SetDefValue(static_cast<int>(i - 1), values[i]);
  return true;
}

bool TQylVector::GetData(double* out, unsigned index) {
  // A negative index passed by a caller wraps to a huge unsigned number and fails this same test.
  if (index >= static_cast<unsigned>(colCount_)) return false;
  return UserValue(out, 0, static_cast<int>(index));
}

bool TQylVector::SetDataInEcu(const int* values) {
  // Reads held_.size() integers from the pointer, so the caller must supply at least that many.
  return TQylArrayData::SetDataInEcu(std::vector<int>(values, values + held_.size()));
}

bool TQylVector::SetData(double value, unsigned index) {
  if (index >= static_cast<unsigned>(colCount_)) return false;
  const int i = static_cast<int>(index);
  return SetUserValue(value, 0, i, true, [&](TSerInterface* library, int raw) {
    if (ByAddress) return library->WriteByAddress(DataId(), ElementAddress(0, i), raw);
    switch (Type()) {
      case vtSingle: return library->WriteElement(DataId(), i, raw);
      case vtMatrixRow: return library->WriteMatrixElement(DataId(), rowIndex_, i, raw);
      case vtMatrixCol: break;
    }
    return library->WriteMatrixElement(DataId(), i, colIndex_, raw);
  });
}

bool TQylVector::ReadCalls(TSerInterface* library) {
  const uint32_t id = DataId();
  int32_t* e = held_.data();
  if (ByAddress)
    return EachElement(library, colCount_, [&](int i) {
      return library->ReadByAddress(id, ElementAddress(0, i), &e[i]);
    });
  switch (Type()) {
    case vtSingle:
      return ReadInto(e, held_.size(), [&](int32_t* buffer) { return library->ReadData(id, buffer); });
    case vtMatrixCol:
      return EachElement(library, colCount_, [&](int i) {
        return library->ReadMatrixElement(id, &e[i], i, colIndex_);
      });
    case vtMatrixRow: break;
  }
  return ReadInto(e, held_.size(), [&](int32_t* buffer) {
    // A row is fetched in one call, with the array bit cleared from the id and the row passed as
    // the element index.
    return library->ReadElement(id & ~qyl::serkey::kArray, buffer, rowIndex_);
  });
}

bool TQylVector::WriteCalls(TSerInterface* library, const std::vector<int>& v) {
  const uint32_t id = DataId();
  const auto each = [this](const std::function<bool(int)>& write) { return AllOf(colCount_, write); };
  if (ByAddress)
    return each([&](int i) { return library->WriteByAddress(id, ElementAddress(0, i), v[i]); });
  switch (Type()) {
    case vtSingle:
      if (SingleElementAccess) return each([&](int i) { return library->WriteElement(id, i, v[i]); });
      return library->WriteData(id, v.data());
    case vtMatrixRow:
      if (SingleElementAccess)
        return each([&](int i) { return library->WriteMatrixElement(id, rowIndex_, i, v[i]); });
      return library->WriteRow(id, v.data(), rowIndex_);
    case vtMatrixCol: break;
  }
  // A column goes out element by element whatever SingleElementAccess says; i is the matrix row
  // here.
  return each([&](int i) { return library->WriteMatrixElement(id, i, colIndex_, v[i]); });
}
