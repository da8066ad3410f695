/*
 * Moves an array item's values between the device, the held integers and the caller's user values.
 * Whole-item writes meet in SetDataInEcu, which checks every value before the kind's WriteCalls
 * runs; SetUserValue writes one element through the function it is given. Both take new values
 * into held_ once the device write has succeeded, or at once when the library is missing. held_
 * and defaults_ share one row-by-row layout, sized by AllocateMemory. Conversions run between
 * SetElementLoop and EndElementLoop, which name the current element and clear it again.
 */
#include "dormant/items/TQylArrayData.h"

#include <algorithm>

TQylArrayData::TQylArrayData(TDataKind kind, QObject* owner) : TQylSerialData(kind, owner) {
  SetArrayBit();
}

double TQylArrayData::DefValue(int row, int col) const {
  // In an item of 2 rows and 3 columns, (1,2) is index 5; a position outside the item reads as 0.
  return Inside(row, col) ? defaults_[static_cast<size_t>(row * Cols() + col)] : 0;
}

void TQylArrayData::SetDefValue(int row, int col, double value) {
  if (Inside(row, col)) defaults_[static_cast<size_t>(row * Cols() + col)] = value;
}

void TQylArrayData::AllocateMemory() {
  const auto count = static_cast<size_t>(Rows() * Cols());
  held_.assign(count, 0);
  defaults_.assign(count, 0);
  // A backup of the former dimensions must not be restored into the new ones.
  backup_.clear();
}

void TQylArrayData::DeallocateMemory() {
  held_.clear();
  defaults_.clear();
  backup_.clear();
}

void TQylArrayData::RestoreBackup() {
  // A size that differs means there is no backup for this layout, and the held values stay.
  if (backup_.size() == held_.size()) held_ = backup_;
  backup_.clear();
}

bool TQylArrayData::ReadInto(int32_t* target, size_t count,
                             const std::function<bool(int32_t*)>& read) const {
  // The library may fill as many values as the key names, even if the item keeps fewer: for 4
  // wanted and 6 named, 6 fit and 4 are copied. A failed read leaves the target untouched.
  std::vector<int32_t> buffer(std::max<size_t>(count, qyl::serkey::Columns(DataId())));
  if (!read(buffer.data())) return false;
  std::copy_n(buffer.begin(), count, target);
  return true;
}

bool TQylArrayData::Reload() {
  // Loaded values are not read again, so code that needs a fresh read has to clear loaded_ first.
  if (loaded_) return true;
  if (!connection_ || !connection_->LoadDll()) {
    loaded_ = false;
    if (connection_) DoError(false);
    return false;
  }
  return ReadFromDevice([this](TSerInterface* library) { return ReadCalls(library); });
}

bool TQylArrayData::UserValues(double* out) {
  // The output is filled even when the read fails; only the result tells the caller.
  const bool read = ReloadKeepingValues();
  for (int r = 0; r < Rows(); ++r)
    for (int c = 0; c < Cols(); ++c) {
      SetElementLoop(r, c);
      out[r * Cols() + c] = ConvertToUser(Held(r, c));
    }
  EndElementLoop();
  return read;
}

bool TQylArrayData::UserValue(double* out, int row, int col) {
  // Held does no range check, so row and col must lie inside the item; SetUserValue tests this
  // before calling.
  const int saved = Held(row, col);
  const bool read = Reload();
  if (!read) Held(row, col) = saved;
  SetElementLoop(row, col);
  *out = ConvertToUser(Held(row, col));
  EndElementLoop();
  return read;
}

bool TQylArrayData::AllWritable(const std::vector<int>& values) const {
  return std::all_of(values.begin(), values.end(), [this](int v) { return Writable(v); });
}

bool TQylArrayData::SetUserValues(const double* values) {
  if (ReadOnly) return false;
  std::vector<int> raw(held_.size());
  for (int r = 0; r < Rows(); ++r)
    for (int c = 0; c < Cols(); ++c) {
      SetElementLoop(r, c);
      const std::optional<int> value = EcuValueFor(values[r * Cols() + c], &Held(r, c));
      // One value that cannot be converted ends the call before anything is written, and the
      // current element must be cleared on this way out too.
      if (!value) {
        EndElementLoop();
        NotifyDataChanged();
        return false;
      }
      raw[static_cast<size_t>(r * Cols() + c)] = *value;
    }
  EndElementLoop();
  return SetDataInEcu(raw);
}

bool TQylArrayData::SetEcuValues(const int* values) {
  if (ReadOnly) return false;
  std::vector<int> raw(values, values + held_.size());
  // Merging needs the device's present values as its base, so the item is read again first, and
  // without that read nothing is written.
  if (PartialMask()) {
    if (!RereadQuietly()) return false;
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = Merge(held_[i], raw[i]);
  }
  return SetDataInEcu(raw);
}

bool TQylArrayData::SetDataInEcu(const std::vector<int>& values) {
  if (!AllWritable(values)) {
    NotifyDataChanged();
    return false;
  }
  if (LibraryMissing()) {
    loaded_ = false;
    held_ = values;
    DoError(true);
    // The values are held in either case, but this counts as success only when no connection is
    // assigned.
    return !connection_;
  }
  // The whole item is announced with indexes of -1 and a dummy value; a change made to the dummy
  // has no effect on what is written.
  double none = 0;
  if (!DoBeforeSetData(&none, 0, -1, -1)) return false;
  if (!WriteToDevice([&](TSerInterface* library) { return WriteCalls(library, values); }))
    return false;
  held_ = values;
  DoSetData();
  return true;
}

bool TQylArrayData::SetUserValue(double value, int row, int col, bool vectorElement,
                                 const std::function<bool(TSerInterface*, int)>& write) {
  if (ReadOnly || !Inside(row, col)) return false;
  double previous = 0;
  // The result is ignored: after a failed read the veto gets the old held value as the previous
  // one.
  UserValue(&previous, row, col);
  const auto [vetoRow, vetoCol] = ElementIndexes(row, col);
  // The value goes in by address and is converted only afterwards, so a change made to it here is
  // what gets written.
  if (!DoBeforeSetData(&value, previous, vetoRow, vetoCol)) return false;
  SetElementLoop(row, col);
  const std::optional<int> raw = EcuValueFor(value, &Held(row, col));
  EndElementLoop();
  if (!raw || !Writable(*raw)) {
    NotifyDataChanged();
    return false;
  }
  // Makes the next Reload read the device, whatever becomes of this write.
  if (vectorElement) loaded_ = false;
  if (LibraryMissing()) {
    Held(row, col) = *raw;
    if (connection_ || vectorElement) DoError(true);
    return !connection_;
  }
  if (!WriteToDevice([&](TSerInterface* library) { return write(library, *raw); })) return false;
  Held(row, col) = *raw;
  DoSetData();
  return true;
}

bool TQylArrayData::ResetDefault(bool write) {
  for (size_t i = 0; i < held_.size(); ++i) held_[i] = ConvertToEcu(defaults_[i], &held_[i]);
  // Without write the defaults just replace the held values, and this counts as done.
  const bool done = !write || SetDataInEcu(held_);
  if (done) NotifyDataChanged();
  return done;
}
