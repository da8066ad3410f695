// Data item: typed access to values, elements and structure fields of the selected instance.

#include "data/DeviceInteger.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

namespace {
constexpr int kPlain = -1;  // field index of the plain accessors
}  // namespace

// ---- steps ----

bool TMsBaseData::CheckPreliminariDato(int field) {
  // Gate for reads and writes, passed before the buffer is touched. The caller sets AccessMode
  // first: reading demands Loaded, writing only Defined, so a value can be written before a load.
  // The first test that fails ends the check.
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return false;
  }
  if (!SelectedIsValid()) {
    DoError(ceNoSelectedDevice);
    return false;
  }
  const TDataDescriptor* record = GetCurrentDescriptor();
  if (AccessMode == kReadAccess && !(record && record->Loaded)) {
    DoError(ceDataNotLoaded);
    return false;
  }
  if (!(record && record->Defined)) {
    if (!device_->ReadingFromFile) DoError(ceDataNotDefined);
    return false;
  }
  // Plain access, with field -1, fits items without a structure, and a field index fits
  // structures; a mix would interpret the element's bytes wrongly.
  if ((field >= 0) != Structure()) {
    DoError(ceAccessMismatch);
    return false;
  }
  if (field >= 0 && field >= structure_->Count()) {
    DoError(ceFieldIndexOutOfRange);
    return false;
  }
  return true;
}

// Unused indices come as -1: a scalar takes (-1, -1), a vector (3, -1), a matrix (1, 2) as column
// and row. The result points to the element's first byte; null means the error has already been
// reported.
uint8_t* TMsBaseData::GetMemoryPointer(int col, int row) {
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return nullptr;
  }
  TDataDescriptor* record = GetCurrentDescriptor();
  if (!record || record->Buffer.empty()) {
    DoError(ceMemoryNotAllocated);
    return nullptr;
  }
  int element = 0;
  bool formFits = false;
  bool inRange = false;
  switch (DataKind) {
    case dkScalar:
      formFits = col <= 0 && row <= 0;
      inRange = true;
      break;
    case dkVector:
      formFits = col >= 0 && row <= 0;
      inRange = col < record->DimX;
      element = col;
      break;
    case dkMatrix:
      formFits = col >= 0 && row >= 0;
      inRange = row < record->DimY && col < record->DimX;
      // Rows lie one after another: with DimX 4, row 2 and column 1 give element 9, which starts
      // at byte 18 if dataSize_ is 2.
      element = row * record->DimX + col;
      break;
  }
  // The form is judged before the range, so a negative vector or matrix index does not reach the
  // unsigned arithmetic below.
  if (!formFits) {
    DoError(ceAccessMismatch);
    return nullptr;
  }
  // The end is also compared with the real buffer size, because the dimensions alone do not prove
  // that the memory matches them.
  const size_t end = (static_cast<size_t>(element) + 1) * static_cast<size_t>(dataSize_);
  if (!inRange || end > record->Buffer.size()) {
    DoError(ceElementIndexOutOfRange);
    return nullptr;
  }
  return record->Buffer.data() + static_cast<size_t>(element) * dataSize_;
}

int64_t TMsBaseData::GetEndianData(const uint8_t* bytes, int count, bool isSigned,
                                   bool bigEndian) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) {
    // The most significant byte is taken first: 12 34 hex in big-endian order and 34 12 hex in
    // little-endian order both give 1234 hex.
    const uint8_t byte = bytes[bigEndian ? i : count - 1 - i];
    value = (value << 8) | byte;
  }
  const uint64_t signBit = uint64_t{1} << (count * 8 - 1);
  // Two signed bytes FF FE hex in big-endian order first read as 65534; the sign bit is set, so
  // 65536 is taken off and -2 remains.
  if (isSigned && (value & signBit)) return static_cast<int64_t>(value) - (int64_t{1} << (count * 8));
  return static_cast<int64_t>(value);
}

void TMsBaseData::SetEndianData(int64_t value, uint8_t* bytes, int count, bool bigEndian) {
  auto bits = static_cast<uint64_t>(value);
  for (int i = 0; i < count; ++i) {
    // The lowest byte goes to the far end of a big-endian field: 1234 hex becomes 12 34. Bits
    // beyond count bytes are dropped, so the range must have been checked before.
    bytes[bigEndian ? count - 1 - i : i] = static_cast<uint8_t>(bits & 0xFF);
    bits >>= 8;
  }
}

double TMsBaseData::ExtractAndConvertData(const uint8_t* bytes, int count, bool isSigned,
                                          TBaseTransformation* transformation) {
  const TDataDescriptor* record = GetCurrentDescriptor();
  const double raw =
      static_cast<double>(GetEndianData(bytes, count, isSigned, record && record->BigEndian));
  if (!transformation || !UseTransformation) return raw;
  double user = raw;
  // A nonzero result means failure; the caller then gets the raw device number after the error
  // event.
  if (transformation->Transform(raw, &user) != 0) {
    DoError(ceTransformationFailed);
    return raw;
  }
  return user;
}

// Last step of numeric and text writes. The caller has already changed the buffer, and a false
// result leaves that change in place. A held write asks neither DoBeforeSetData nor the bus, and
// DoSetData follows only a successful send.
bool TMsBaseData::CommitWrite(const std::function<bool()>& send) {
  if (ReadingFromFile()) return false;
  if (!RefreshConnectionObject()) {
    DoError(ceNoConnection);
    return false;
  }
  device_->UpdateSelectedDevice();
  if (!SelectedIsValid()) {
    DoError(ceNoSelectedDevice);
    return false;
  }
  if (DelayedWriteState != 0) {
    DelayedWriteState = 2;
    return false;
  }
  if (connection_->Refused()) return false;  // bus work under way: nothing sent, no failure
  // A true answer vetoes the write.
  if (DoBeforeSetData()) return false;
  if (send()) {
    DoSetData();
    return true;
  }
  DoError(ceWriteFailed, connection_->GetLastError());
  return false;
}

bool TMsBaseData::SendElement(uint8_t* element, int col, int row) {
  const int sub = ElementSub();
  switch (DataKind) {
    case dkMatrix:
      return connection_->SetMatrixElement(this, serialCode_, element, dataSize_, row, col, sub);
    case dkVector:
      return connection_->SetVectorElement(this, serialCode_, element, dataSize_, col, sub);
    default: return connection_->SetData(this, serialCode_, element, dataSize_, sub);
  }
}

void TMsBaseData::ConvertAndWriteData(double value, uint8_t* element, int offset, int count,
                                      bool isSigned, TBaseTransformation* transformation, int col,
                                      int row) {
  if (ReadOnly) return;
  double deviceValue = value;
  if (transformation && UseTransformation &&
      transformation->AntiTransform(value, &deviceValue) != 0) {
    DoError(ceTransformationFailed);
    return;
  }
  // Transformation and range are settled before SetEndianData, so a value that cannot be stored
  // leaves the buffer unchanged.
  const std::optional<int64_t> integer = DeviceInteger(deviceValue, count);
  if (!integer) {
    DoError(ceValueOutOfRange);
    return;
  }
  const TDataDescriptor* record = GetCurrentDescriptor();
  SetEndianData(*integer, element + offset, count, record && record->BigEndian);
  CommitWrite([&] { return SendElement(element, col, row); });
}

// ---- fields ----

TMsBaseData::FieldPlace TMsBaseData::PlainPlace() const {
  return {0, dataSize_, DataSigned, transformation_};
}

// With item offset 4 and element size 2, array element 3 starts at byte 10, so dataSize_ must be
// at least 12. Size, sign and transformation come from the field, not from the item's own
// settings.
bool TMsBaseData::FieldPlaceOf(int field, int arrayElement, FieldPlace& place) {
  const TStructureItem* item = structure_->GetItem(field);
  if (arrayElement < 0 || arrayElement >= item->ArrayElements()) {
    DoError(ceElementIndexOutOfRange);
    return false;
  }
  place.size = item->ElementSize();
  place.offset = item->GetItemOffset() + arrayElement * place.size;
  place.isSigned = item->DataSigned;
  place.transformation = item->Transformation();
  // The layout may describe more bytes than the device's element holds.
  if (place.offset < 0 || place.offset + place.size > dataSize_) {
    DoError(ceFieldIndexOutOfRange);
    return false;
  }
  return true;
}

// A failed check returns 0, which looks the same as a stored 0; only the error event tells them
// apart.
double TMsBaseData::ReadNumber(int field, int arrayElement, int col, int row) {
  AccessMode = kReadAccess;
  if (!CheckPreliminariDato(field)) return 0;
  const uint8_t* element = GetMemoryPointer(col, row);
  if (!element) return 0;
  // Starts as the whole element with the item's own settings; a field index replaces it with the
  // field's place.
  FieldPlace place = PlainPlace();
  if (field >= 0 && !FieldPlaceOf(field, arrayElement, place)) return 0;
  return ExtractAndConvertData(element + place.offset, place.size, place.isSigned,
                               place.transformation);
}

void TMsBaseData::WriteNumber(double value, int field, int arrayElement, int col, int row) {
  AccessMode = kWriteAccess;
  if (!CheckPreliminariDato(field)) return;
  uint8_t* element = GetMemoryPointer(col, row);
  if (!element) return;
  FieldPlace place = PlainPlace();
  if (field >= 0 && !FieldPlaceOf(field, arrayElement, place)) return;
  ConvertAndWriteData(value, element, place.offset, place.size, place.isSigned, place.transformation,
                      col, row);
}

// ---- accessors ----

double TMsBaseData::GetValue() { return ReadNumber(kPlain, 0, -1, -1); }
double TMsBaseData::GetVectorElement(int index) { return ReadNumber(kPlain, 0, index, -1); }
// The public order is row then column, while ReadNumber and WriteNumber take column then row.
double TMsBaseData::GetMatrixElement(int row, int col) { return ReadNumber(kPlain, 0, col, row); }
void TMsBaseData::SetValue(double value) { WriteNumber(value, kPlain, 0, -1, -1); }
void TMsBaseData::SetVectorElement(int index, double value) {
  WriteNumber(value, kPlain, 0, index, -1);
}
void TMsBaseData::SetMatrixElement(int row, int col, double value) {
  WriteNumber(value, kPlain, 0, col, row);
}

// An array field is read at its element 0; GetElementOfArrayInStruct reaches the others.
double TMsBaseData::GetField(int field) { return ReadNumber(field, 0, -1, -1); }
double TMsBaseData::GetVectorField(int index, int field) {
  return ReadNumber(field, 0, index, -1);
}
double TMsBaseData::GetMatrixField(int row, int col, int field) {
  return ReadNumber(field, 0, col, row);
}
void TMsBaseData::SetField(int field, double value) {
  WriteNumber(value, field, 0, -1, -1);
}
void TMsBaseData::SetVectorField(int index, int field, double value) {
  WriteNumber(value, field, 0, index, -1);
}
void TMsBaseData::SetMatrixField(int row, int col, int field, double value) {
  WriteNumber(value, field, 0, col, row);
}

// Column and row are passed on as given, so they must suit the item's kind: for a scalar, neither
// may be above 0.
double TMsBaseData::GetElementOfArrayInStruct(int element, int field, int col, int row) {
  return ReadNumber(field, element, col, row);
}

void TMsBaseData::SetElementOfArrayInStruct(double value, int element, int field, int col,
                                            int row) {
  WriteNumber(value, field, element, col, row);
}
