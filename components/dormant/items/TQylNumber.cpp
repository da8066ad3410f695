/*
 * Holds one device integer, converted to a user value on reading and back on writing. The row and
 * column indexes decide through Type() which library call addresses the value, unless ByAddress
 * overrides them. Reads go through Reload, which leaves the device alone while loaded_ is set.
 * Writes from SetData, SetEcuData, Download and ResetDefault meet in SetDataInEcu, where the range
 * check, the device write and the update of ecuValue_ follow in that order.
 */
#include "dormant/items/TQylNumber.h"

#include <algorithm>

#include "dormant/items/Rounding.h"

TQylNumber::TQylNumber(QObject* owner) : TQylSerialData(dkNumber, owner) { AllocateMemory(); }

TQylNumber::TQylNumber(QObject* owner, int serialCode, int rowIndex, int colIndex)
    : TQylNumber(owner) {
  SetSerialCode(serialCode);
  if (rowIndex >= 0) rowIndex_ = rowIndex;
  if (colIndex >= 0) colIndex_ = colIndex;
}

TNumberType TQylNumber::Type() const {
  // The row is tested first, so a column index without a row still counts as a scalar item.
  if (rowIndex_ < 0) return ntSingle;
  return colIndex_ < 0 ? ntVectorElement : ntMatrixElement;
}

void TQylNumber::SetType(TNumberType type) {
  switch (type) {
    case ntSingle: rowIndex_ = colIndex_ = -1; break;
    case ntVectorElement:
      colIndex_ = -1;
      // An index that is already set is kept: 3 stays 3, while -1 becomes 0.
      rowIndex_ = std::max(rowIndex_, 0);
      break;
    case ntMatrixElement:
      rowIndex_ = std::max(rowIndex_, 0);
      colIndex_ = std::max(colIndex_, 0);
      break;
  }
}

void TQylNumber::SetRowIndex(int index) {
  if (index < 0)
    rowIndex_ = colIndex_ = -1;
  else
    rowIndex_ = index;
}

void TQylNumber::SetColIndex(int index) {
  if (index < 0)
    colIndex_ = -1;
  else if (rowIndex_ >= 0)
    colIndex_ = index;
}

void TQylNumber::AllocateMemory() {
  ecuValue_ = 0;
  DefaultValue = 0;
}

// ---- reading ----

bool TQylNumber::ReadCall(TSerInterface* library) {
  // The library writes into a copy, so a failed call cannot disturb the held value.
  int32_t value = ecuValue_;
  bool read = false;
  if (ByAddress)
    read = library->ReadByAddress(DataId(), Address, &value);
  else if (Type() == ntSingle)
    read = library->ReadData(DataId(), &value);
  else if (Type() == ntVectorElement)
    read = library->ReadElement(DataId(), &value, rowIndex_);
  else
    read = library->ReadMatrixElement(DataId(), &value, rowIndex_, colIndex_);
  if (read) ecuValue_ = value;
  return read;
}

bool TQylNumber::Reload() {
  // Without a connection the held value stands and the call counts as a success.
  if (loaded_ || !connection_) return true;
  if (!connection_->LoadDll()) {
    DoError(false);
    return false;
  }
  return ReadFromDevice([this](TSerInterface* library) { return ReadCall(library); });
}

bool TQylNumber::GetData(double* out) {
  const bool read = ReloadKeepingValues();
  *out = ConvertToUser(ecuValue_);
  return read;
}

double TQylNumber::GetDouble() {
  double value = 0;
  GetData(&value);
  return value;
}

int TQylNumber::GetInt() { return RoundToInt(GetDouble()); }

// ---- writing ----

bool TQylNumber::WriteCall(TSerInterface* library, int value) {
  if (ByAddress) return library->WriteByAddress(DataId(), Address, value);
  switch (Type()) {
    case ntSingle: return library->WriteValue(DataId(), value);
    case ntVectorElement: return library->WriteElement(DataId(), rowIndex_, value);
    case ntMatrixElement: break;
  }
  return library->WriteMatrixElement(DataId(), rowIndex_, colIndex_, value);
}

bool TQylNumber::SetData(double value) {
  if (ReadOnly) {
    NotifyDataChanged();
    return false;
  }
  // This gives the handler the previous value and may itself read the device. The handler can
  // replace value through the pointer, so the conversion has to come after it.
  const double previous = GetDouble();
  if (!DoBeforeSetData(&value, previous, -1, -1)) return false;
  const std::optional<int> raw = EcuValueFor(value, &ecuValue_);
  if (!raw) {
    NotifyDataChanged();
    return false;
  }
  return SetDataInEcu(*raw);
}

bool TQylNumber::SetEcuData(int raw) {
  if (ReadOnly) return false;
  double none = 0;
  if (!DoBeforeSetData(&none, 0, -1, -1)) return false;
  if (PartialMask()) {
    if (!RereadQuietly()) return false;
    // The reread has refreshed ecuValue_, whose bits outside the mask are kept: with mask 0x0F,
    // 0xA5 held and 0x03 given, 0xA3 is sent.
    raw = Merge(ecuValue_, raw);
  }
  return SetDataInEcu(raw);
}

bool TQylNumber::Download() {
  double none = 0;
  if (!DoBeforeSetData(&none, 0, -1, -1)) return false;
  return SetDataInEcu(ecuValue_);
}

bool TQylNumber::SetDataInEcu(int raw) {
  // Besides integers too wide for the data length, this stops the marker values of a failed
  // conversion from reaching the device.
  if (!Writable(raw)) {
    NotifyDataChanged();
    return false;
  }
  // Stays cleared unless the write succeeds, when WriteToDevice sets it again.
  loaded_ = false;
  if (LibraryMissing()) {
    ecuValue_ = raw;
    DoError(true);
    return !connection_;
  }
  if (!WriteToDevice([&](TSerInterface* library) { return WriteCall(library, raw); })) return false;
  ecuValue_ = raw;
  DoSetData();
  return true;
}

// ---- other operations ----

void TQylNumber::InitData(const int* raw) {
  ecuValue_ = *raw;
  loaded_ = true;
}

bool TQylNumber::ResetDefault(bool write) {
  // With a partial mask this conversion rereads the device to merge with its current bits, so a
  // reset can cause device access even when write is false.
  ecuValue_ = ConvertToEcu(DefaultValue, &ecuValue_);
  const bool done = !write || SetDataInEcu(ecuValue_);
  if (done) NotifyDataChanged();
  return done;
}

void TQylNumber::UpdateData(const void* raw) {
  DoBeforeGetData();
  const auto* bytes = static_cast<const uint8_t*>(raw);
  int value = bytes[0];
  // The low byte comes first: 0x34, 0x12 gives 0x1234. The sign step below then turns a signed
  // single byte 0xFF into -1.
  if (DataLength() == 2) value |= bytes[1] << 8;
  ecuValue_ = SignExtended(value);
  DoGetData();
}
