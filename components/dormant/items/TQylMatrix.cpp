/*
 * Presents a flat, row-after-row list of held integers as a grid of rowCount_ by colCount_,
 * leaning on inherited methods for conversion. A change of either count goes through Resize, which
 * also puts the column count into the key. Device access is done by ReadCalls, WriteCalls,
 * WriteRowCalls and WriteElementCall, which pick the library function from ByAddress and from the
 * shape: a full matrix, one column, one row or a single value. A new shape rule has to be made in
 * all four, or reads and writes would address the item differently.
 */
#include "dormant/items/TQylMatrix.h"

#include "dormant/items/Rounding.h"

namespace {
constexpr int kDefaultColumns = 5;
constexpr int kDefaultRows = 4;
}  // namespace

TQylMatrix::TQylMatrix(QObject* owner) : TQylArrayData(dkMatrix, owner) {
  // The starting column count has to reach the key too, since the library calls take DataId() as
  // it stands.
  SetColumns(colCount_);
  AllocateMemory();
}

TQylMatrix::TQylMatrix(QObject* owner, int serialCode) : TQylMatrix(owner) {
  SetSerialCode(serialCode);
}

// ---- dimensions ----

void TQylMatrix::Resize(int cols, int rows) {
  colCount_ = cols;
  rowCount_ = rows;
  // The key names the held column count, so that a whole-row transfer never outgrows a row.
  SetColumns(colCount_);
  AllocateMemory();
  // Sent last, so that a control asking for counts or values while it handles the message already
  // finds the new shape.
  NotifyBoundControls(WM_CHANGEDATADIM, colCount_, rowCount_);
}

void TQylMatrix::SetColCount(int count) {
  // The count is cut to its low 8 bits before it is judged: 261 becomes 5, while 256 becomes 0 and
  // is ignored. An unchanged count returns early, which spares the held values a needless reset.
  if (count <= 0 || (count & 0xFF) == 0 || (count & 0xFF) == colCount_) return;
  Resize(count & 0xFF, rowCount_);
}

void TQylMatrix::SetRowCount(int count) {
  if (count <= 0 || (count & 0xFF) == 0 || (count & 0xFF) == rowCount_) return;
  Resize(colCount_, count & 0xFF);
}

TMatrixType TQylMatrix::Type() const {
  if (colCount_ > 1 && rowCount_ > 1) return mtMatrix;
  // Exactly one dimension of 1 makes a vector, be it a row or a column.
  return colCount_ == 1 && rowCount_ == 1 ? mtSingle : mtVector;
}

void TQylMatrix::SetType(TMatrixType type) {
  switch (type) {
    case mtSingle: Resize(1, 1); break;
    case mtMatrix:
      // A dimension above 1 is kept and the other takes its default: 1 column by 3 rows becomes 5
      // columns by 3 rows.
      Resize(colCount_ <= 1 ? kDefaultColumns : colCount_, rowCount_ <= 1 ? kDefaultRows : rowCount_);
      break;
    case mtVector:
      // True when both counts are 1 or neither is, so a single value or a full matrix becomes one
      // row of 5. An existing vector keeps its direction and length but still passes through
      // Resize.
      if ((colCount_ == 1) == (rowCount_ == 1))
        Resize(kDefaultColumns, 1);
      else
        Resize(colCount_, rowCount_);
      break;
  }
}

QList<double> TQylMatrix::DefaultValues() const {
  QList<double> values{static_cast<double>(rowCount_), static_cast<double>(colCount_)};
  values.append(QList<double>(defaults_.begin(), defaults_.end()));
  return values;
}

bool TQylMatrix::SetDefaultValues(const QList<double>& values) {
  if (values.size() < 2 || values[0] < 0 || values[1] < 0) return false;
  const int rows = static_cast<int>(values[0]);
  const int cols = static_cast<int>(values[1]);
  // The list must match its own two counts exactly, which keeps the indexes below in range. For 2
  // rows of 3 columns it needs 8 entries, and row 1, column 2 comes from index 2 + 1 * 3 + 2 = 7,
  // the last one. Nothing is stored before this check passes.
  if (values.size() != 2 + static_cast<qsizetype>(rows) * cols) return false;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) SetDefValue(r, c, values[2 + r * cols + c]);
  return true;
}

// ---- values ----

bool TQylMatrix::GetData(double** out) {
  // Each out[r] needs room for colCount_ doubles. The rows are filled even when the read fails, so
  // the return value is what tells the caller whether they are fresh.
  std::vector<double> flat(held_.size());
  const bool read = UserValues(flat.data());
  for (int r = 0; r < rowCount_; ++r)
    std::copy_n(flat.begin() + r * colCount_, colCount_, out[r]);
  return read;
}

bool TQylMatrix::GetData(double* out, int row) {
  if (row < 0 || row >= rowCount_) return false;
  std::vector<double> flat(held_.size());
  const bool read = UserValues(flat.data());
  // The whole item is converted to deliver one row; with 5 columns, row 1 begins at flat index 5.
  std::copy_n(flat.begin() + row * colCount_, colCount_, out);
  return read;
}

bool TQylMatrix::GetData(double* out, int row, int col) {
  if (!Inside(row, col)) return false;
  return UserValue(out, row, col);
}

int TQylMatrix::GetInt(int row, int col) { return RoundToInt(GetDouble(row, col)); }

double TQylMatrix::GetDouble(int row, int col) {
  double value = 0;
  GetData(&value, row, col);
  return value;
}

std::vector<int> TQylMatrix::Flattened(int** values) const {
  std::vector<int> flat;
  for (int r = 0; r < rowCount_; ++r) flat.insert(flat.end(), values[r], values[r] + colCount_);
  return flat;
}

bool TQylMatrix::SetData(double** values) {
  std::vector<double> flat;
  for (int r = 0; r < rowCount_; ++r) flat.insert(flat.end(), values[r], values[r] + colCount_);
  return SetUserValues(flat.data());
}

// The temporary vector lives until the call returns, so the pointer passed here is good for just
// that long.
bool TQylMatrix::SetEcuData(int** values) { return SetEcuValues(Flattened(values).data()); }

bool TQylMatrix::SetDataInEcu(int** values) { return TQylArrayData::SetDataInEcu(Flattened(values)); }

bool TQylMatrix::SetData(const double* values, int row) {
  if (ReadOnly || row < 0 || row >= rowCount_) return false;
  // New integers collect here first, so that one refused element cannot leave the held row half
  // changed.
  std::vector<int> raw(static_cast<size_t>(colCount_));
  for (int c = 0; c < colCount_; ++c) {
    SetElementLoop(row, c);
    // The held element is passed along because a partial data mask keeps its other bits. In that
    // case the device is read again first, and an empty result means that this read failed.
    const std::optional<int> value = EcuValueFor(values[c], &Held(row, c));
    EndElementLoop();
    if (!value || !Writable(*value)) {
      NotifyDataChanged();
      return false;
    }
    raw[static_cast<size_t>(c)] = *value;
  }
  if (LibraryMissing()) {
    std::copy(raw.begin(), raw.end(), &Held(row, 0));
    if (connection_) DoError(true);
    // Without a connection, holding the row counts as success. With a connection whose library
    // does not load, the row is held as well, but the error is raised and the result is false.
    return !connection_;
  }
  // The handler can abort a row write but not alter it: it gets a dummy value, and -1, -1 in place
  // of an element's position.
  double none = 0;
  if (!DoBeforeSetData(&none, 0, -1, -1)) return false;
  if (!WriteToDevice([&](TSerInterface* library) { return WriteRowCalls(library, raw.data(), row); }))
    return false;
  std::copy(raw.begin(), raw.end(), &Held(row, 0));
  DoSetData();
  return true;
}

bool TQylMatrix::SetData(double value, int row, int col) {
  return SetUserValue(value, row, col, false, [&](TSerInterface* library, int raw) {
    return WriteElementCall(library, row, col, raw);
  });
}

// ---- library calls ----

bool TQylMatrix::ReadCalls(TSerInterface* library) {
  const uint32_t id = DataId();
  // The key without its array bit serves the shapes that fetch one value per call: a column read
  // row by row, and a lone value.
  const uint32_t single = id & ~qyl::serkey::kArray;
  if (ByAddress)
    return EachElement(library, rowCount_ * colCount_, [&](int i) {
      // With 5 columns, i = 7 is row 1, column 2.
      return library->ReadByAddress(id, ElementAddress(i / colCount_, i % colCount_), &held_[i]);
    });
  const auto rows = [&](uint32_t key) {
    return EachElement(library, rowCount_, [&](int r) {
      return ReadInto(&Held(r, 0), static_cast<size_t>(colCount_),
                      [&](int32_t* buffer) { return library->ReadElement(key, buffer, r); });
    });
  };
  if (rowCount_ > 1 && colCount_ > 1) return rows(id);
  if (colCount_ == 1 && rowCount_ > 1) return rows(single);
  // One row or one value is left here, so a single call fills everything.
  const uint32_t key = rowCount_ == 1 && colCount_ == 1 ? single : id;
  return ReadInto(held_.data(), held_.size(), [&](int32_t* buffer) { return library->ReadData(key, buffer); });
}

bool TQylMatrix::WriteElementCall(TSerInterface* library, int row, int col, int value) {
  const uint32_t id = DataId();
  if (ByAddress) return library->WriteByAddress(id, ElementAddress(row, col), value);
  if (rowCount_ >= 2 && colCount_ >= 2) return library->WriteMatrixElement(id, row, col, value);
  if (rowCount_ == 1 && colCount_ == 1) return library->WriteValue(id, value);
  // A vector takes one index: the row if there is a single column, otherwise the column.
  return library->WriteElement(id, colCount_ == 1 ? row : col, value);
}

bool TQylMatrix::WriteRowCalls(TSerInterface* library, const int32_t* values, int row) {
  const uint32_t id = DataId();
  if (ByAddress)
    return AllOf(colCount_, [&](int c) {
      return library->WriteByAddress(id, ElementAddress(row, c), values[c]);
    });
  if (rowCount_ >= 2 && colCount_ >= 2) return library->WriteRow(id, values, row);
  if (rowCount_ == 1 && colCount_ == 1) return library->WriteValue(id, values[0]);
  if (colCount_ == 1) return library->WriteElement(id, row, values[0]);
  // With one row left as the remaining shape, that row is the whole item.
  return library->WriteData(id, values);
}

bool TQylMatrix::WriteCalls(TSerInterface* library, const std::vector<int>& v) {
  // v holds the rows one after another and must have rowCount_ * colCount_ entries, as the indexes
  // below are not checked.
  const uint32_t id = DataId();
  const int cols = colCount_;
  if (ByAddress)
    return AllOf(rowCount_ * cols, [&](int i) {
      return library->WriteByAddress(id, ElementAddress(i / cols, i % cols), v[i]);
    });
  if (rowCount_ >= 2 && cols >= 2) {
    if (SingleElementAccess)
      return AllOf(rowCount_ * cols, [&](int i) {
        return library->WriteMatrixElement(id, i / cols, i % cols, v[i]);
      });
    return AllOf(rowCount_, [&](int r) { return library->WriteRow(id, &v[r * cols], r); });
  }
  if (rowCount_ == 1 && cols == 1) return library->WriteValue(id, v[0]);
  // A column goes out element by element whether or not SingleElementAccess is set.
  if (cols == 1) return AllOf(rowCount_, [&](int r) { return library->WriteElement(id, r, v[r]); });
  if (SingleElementAccess) return AllOf(cols, [&](int c) { return library->WriteElement(id, c, v[c]); });
  return library->WriteData(id, v.data());
}
