/*
 * Gives device items their common ground: the key, mask, limits, conversion settings and clients,
 * and the steps of a read or write around library calls that the derived class supplies.
 * ConvertToUser and EcuValueFor run the same transformation in opposite directions and return
 * marker values for input that cannot be converted. ReadFromDevice and WriteToDevice hold the
 * connection lock around the library calls, record the outcome in loaded_ and raise events after
 * releasing it. Coefficients may come from other items, which then list this item as a client, so
 * their changes travel on to its controls.
 */
#include "dormant/items/TQylSerialData.h"

#include <bit>
#include <cmath>
#include <mutex>

#include "dormant/items/Rounding.h"
#include "dormant/items/TQylNumber.h"

namespace {

// Indexes of the coefficients in user = (A * raw + B) / (C * raw + D).
enum Coefficient { kA = 0, kB = 1, kC = 2, kD = 3 };

bool Contiguous(int mask) {
  // Shifts the lowest set bit down to bit 0; a gapless run plus one then shares no bit with
  // itself. 0x3C becomes 0x0F, and 0x0F & 0x10 is 0, while 0x05 & 0x06 leaves 4. The mask must not
  // be 0, as the shift would then be as wide as the type.
  const unsigned run = static_cast<unsigned>(mask) >> std::countr_zero(static_cast<unsigned>(mask));
  return (run & (run + 1)) == 0;
}

// Linear interpolation from one column of a table into the other; values outside the table are
// extrapolated from its first or last segment.
double Interpolate(const QList<double>& from, const QList<double>& to, double v) {
  // Needs at least two rows, with from sorted either way. For from 0, 10, 20 and to 0, 100, 400,
  // the value 15 stops at i = 2 and gives 400 - 300 * 5 / 10 = 250; 25 uses the same segment and
  // gives 550.
  const qsizetype n = from.size();
  const bool ascending = from[n - 1] > from[0];
  qsizetype i = 1;
  while (i < n - 1 && !(ascending ? from[i] >= v : from[i] <= v)) ++i;
  const double span = from[i] - from[i - 1];
  if (span == 0) return to[i];
  return to[i] - (to[i] - to[i - 1]) * (from[i] - v) / span;
}

}  // namespace

TQylSerialData::TQylSerialData(TDataKind kind, QObject* owner) : QObject(owner), kind_(kind) {}

TQylSerialData::~TQylSerialData() {
  // The coefficient items outlive this one in many setups, so they must drop it from their client
  // lists.
  for (const QPointer<TQylSerialData>& coefficient : extCoeffs_)
    if (coefficient) coefficient->RemoveClient(this);
}

// ---- properties ----

void TQylSerialData::SetDataLength(int bytes) {
  if ((bytes != 1 && bytes != 2) || bytes == dataLength_) return;
  dataLength_ = bytes;
  AllocateMemory();
  // The mask returns to full width, so a narrower one has to be set after the length.
  dataMask_ = FullMask();
  if (bytes == 2)
    dataId_ |= qyl::serkey::kTwoBytes;
  else
    dataId_ &= ~qyl::serkey::kTwoBytes;
  loaded_ = false;
}

void TQylSerialData::SetDataMask(int mask) {
  mask &= FullMask();
  // Zero is let through before the run test, which cannot take it.
  if (mask == dataMask_ || (mask != 0 && !Contiguous(mask))) return;
  dataMask_ = mask;
  AllocateMemory();
  loaded_ = false;
}

void TQylSerialData::SetSerialCode(int code) {
  if (code < 0) return;
  dataId_ = (dataId_ & ~qyl::serkey::kSerialCode) | (static_cast<uint32_t>(code) & qyl::serkey::kSerialCode);
}

void TQylSerialData::SetSigned(bool on) {
  if (on)
    dataId_ |= qyl::serkey::kSigned;
  else
    dataId_ &= ~qyl::serkey::kSigned;
}

void TQylSerialData::SetPrecision(double step) {
  if (step >= 0) precision_ = step;
}

void TQylSerialData::SetValueMin(double value) {
  // While loading, the order of the limits is not checked, because they arrive one at a time: a
  // minimum of 50 would be refused if the maximum were still 0.
  if (loading_ || value <= valueMax_) valueMin_ = value;
}

void TQylSerialData::SetValueMax(double value) {
  if (loading_ || value >= valueMin_) valueMax_ = value;
}

bool TQylSerialData::DependsOn(const TQylSerialData* item) const {
  // The recursion ends because SetExtCoeff refuses links that would close a circle.
  for (const QPointer<TQylSerialData>& coefficient : extCoeffs_)
    if (coefficient && (coefficient == item || coefficient->DependsOn(item))) return true;
  return false;
}

void TQylSerialData::SetExtCoeff(int index, TQylSerialData* number) {
  // The kind check is what makes the cast to TQylNumber in Coefficient() valid. Refusing circles
  // keeps conversions and notifications from calling each other without end.
  if (number && (number == this || number->DataKind() != dkNumber || number->DependsOn(this)))
    return;
  if (extCoeffs_[index]) extCoeffs_[index]->RemoveClient(this);
  extCoeffs_[index] = number;
  if (number) number->AddClient(this);
}

void TQylSerialData::SetCoeffTransformation(int index, TBaseTransformation* transformation) {
  coeffTransformations_[index] = transformation;
  if (transformation) Refresh();
}

QList<double> TQylSerialData::Coeffs() const { return {coeffs_.begin(), coeffs_.end()}; }

bool TQylSerialData::SetCoeffs(const QList<double>& values) {
  if (values.size() != static_cast<qsizetype>(coeffs_.size())) return false;
  std::copy(values.begin(), values.end(), coeffs_.begin());
  return true;
}

QList<double> TQylSerialData::ConversionTable() const {
  return QList<double>{static_cast<double>(tableDevice_.size())} + tableDevice_ + tableUser_;
}

bool TQylSerialData::SetConversionTable(const QList<double>& values) {
  if (values.isEmpty() || values[0] != std::trunc(values[0])) return false;
  // The layout is count, device column, user column: 2, 0, 255, 0, 100 maps 0 to 0 and 255 to 100.
  // A count of 0 or less must stand alone in the list and empties the table.
  const qsizetype count = values[0] > 0 ? static_cast<qsizetype>(values[0]) : 0;
  if (values.size() != 1 + 2 * count) return false;
  tableDevice_ = values.mid(1, count);
  tableUser_ = values.mid(1 + count, count);
  return true;
}

void TQylSerialData::Loaded() {
  loading_ = false;
  ResetDefault(false);
}

// ---- clients and messages ----

int TQylSerialData::AddClient(QObject* client) {
  if (!client) return -1;
  const qsizetype index = clients_.indexOf(client);
  if (index >= 0) return static_cast<int>(index);
  clients_.append(client);
  return static_cast<int>(clients_.size() - 1);
}

void TQylSerialData::RemoveClient(QObject* client) { clients_.removeAll(client); }

void TQylSerialData::NotifyBoundControls(unsigned msg, intptr_t wParam, intptr_t lParam) {
  if (!NotifyEnabled) return;
  const QList<QPointer<QObject>> clients = clients_;  // a control may unbind while it is told
  for (const QPointer<QObject>& client : clients) {
    // An item that uses this one as a coefficient passes the message to its own clients, with the
    // parameters unchanged. A client destroyed meanwhile is null here and matches neither cast.
    if (auto* item = qobject_cast<TQylSerialData*>(client.data()))
      item->NotifyBoundControls(msg, wParam, lParam);
    else if (auto* control = dynamic_cast<TDataMessageReceiver*>(client.data()))
      control->Perform(msg, wParam, lParam);
  }
}

void TQylSerialData::NotifyDataChanged() {
  NotifyBoundControls(WM_DATACHANGED, reinterpret_cast<intptr_t>(this), 0);
}

// ---- conversion ----

double TQylSerialData::Coefficient(int index) {
  const QPointer<TQylSerialData>& external = extCoeffs_[index];
  if (!external) return coeffs_[index];
  // This may read the device, so converting one item can cause a read of another.
  double value = static_cast<TQylNumber*>(external.data())->GetDouble();
  double transformed = 0;
  if (coeffTransformations_[index] &&
      coeffTransformations_[index]->Transform(value, &transformed) == 0)
    value = transformed;
  return value;
}

double TQylSerialData::ConvertToUser(int raw) {
  // Masked bits stay in place and are not shifted down: mask 0xF0 turns 0xA5 into 160, or into -96
  // for a signed single byte.
  raw = SignExtended(raw & dataMask_);
  double user = 0;
  switch (Transformation) {
    case ttNone: user = raw; break;
    case ttFormula:
    case ttNonLinearTabled: {
      if (Transformation == ttNonLinearTabled && tableDevice_.size() < 2) return kNoTableValue;
      const double denominator = Coefficient(kC) * raw + Coefficient(kD);
      if (denominator == 0) return kZeroDenominatorValue;
      user = (Coefficient(kA) * raw + Coefficient(kB)) / denominator;
      if (Transformation == ttNonLinearTabled) user = Interpolate(tableDevice_, tableUser_, user);
      break;
    }
    case ttTabled: {
      // Among duplicate device values the last row wins; the opposite direction takes the first
      // row with a matching user value.
      const qsizetype row = tableDevice_.lastIndexOf(static_cast<double>(raw));
      if (row < 0) return kNoTableValue;
      user = tableUser_[row];
      break;
    }
    case ttCustom: user = DoConvertToUser(raw); break;
  }
  if (precision_ != 0) {
    // Snaps to the nearer multiple of the step, and to the upper one on a tie: with step 0.5, 7.3
    // and 7.25 both become 7.5. Marker values have returned earlier and are not rounded.
    const double high = std::ceil(user / precision_) * precision_;
    const double low = std::floor(user / precision_) * precision_;
    user = user - low < high - user ? low : high;
  }
  return user;
}

int TQylSerialData::ConvertToEcu(double user, int* current) {
  // A null current rules out the empty result, so value() cannot throw here.
  const int raw = EcuValueFor(user, nullptr).value();
  // Markers must leave unmerged, since masking would turn them into ordinary integers.
  if (!current || !PartialMask() || raw == kNoTableValue || raw == kZeroDenominatorValue) return raw;
  return RereadQuietly() ? Merge(*current, raw) : (raw & dataMask_);
}

std::optional<int> TQylSerialData::EcuValueFor(double x, int* current) {
  // Limits that are both 0 mean no limits. The negated comparison below also sends NaN to the
  // minimum.
  if (!DisableLimits && (valueMin_ != 0 || valueMax_ != 0)) {
    if (x > valueMax_)
      x = valueMax_;
    else if (!(x >= valueMin_))
      x = valueMin_;
  }
  int raw = 0;
  switch (Transformation) {
    case ttNone: raw = RoundToInt(x); break;
    case ttFormula:
    case ttNonLinearTabled: {
      if (Transformation == ttNonLinearTabled) {
        if (tableUser_.size() < 2) return kNoTableValue;
        // The table comes before the formula here, the reverse of ConvertToUser.
        x = Interpolate(tableUser_, tableDevice_, x);
      }
      const double denominator = Coefficient(kC) * x - Coefficient(kA);
      if (denominator == 0) return kZeroDenominatorValue;
      // The formula solved for raw. With A = 0.5, B = 10, C = 0 and D = 1, raw 160 gives 90, and
      // 90 gives (10 - 90) / (0 - 0.5) = 160 again.
      raw = RoundToInt((Coefficient(kB) - Coefficient(kD) * x) / denominator);
      break;
    }
    case ttTabled: {
      const qsizetype row = tableUser_.indexOf(x);
      if (row < 0) return kNoTableValue;
      raw = RoundToInt(tableDevice_[row]);
      break;
    }
    case ttCustom: raw = DoConvertToEcu(x); break;
  }
  if (!current || !PartialMask()) return raw;
  // current has to point at the held value that the reread refreshes, or the merge would use stale
  // bits.
  if (!RereadQuietly()) return std::nullopt;
  return Merge(*current, raw);
}

bool TQylSerialData::RereadQuietly() {
  // The former setting is restored rather than forced to true, so a caller's own silence lasts.
  // Handlers such as OnGetData still run.
  const bool notify = NotifyEnabled;
  NotifyEnabled = false;
  const bool read = Refresh();
  NotifyEnabled = notify;
  return read;
}

int TQylSerialData::SignExtended(int raw) const {
  if (!Signed()) return raw;
  return dataLength_ == 2 ? static_cast<int16_t>(raw) : static_cast<int8_t>(raw);
}

int TQylSerialData::Merge(int held, int raw) const {
  // With mask 0xF0, 0xA5 held and 0x30 given, the result is 0x35. The final mask drops sign bits
  // above the data length.
  return ((held & ~dataMask_) | (raw & dataMask_)) & FullMask();
}

bool TQylSerialData::Writable(int64_t value) const {
  if (value == kNoTableValue || value == kZeroDenominatorValue) return false;
  const int64_t span = int64_t{1} << (8 * dataLength_);
  // A signed single byte may be -128 to 255: the upper half is needed because Merge returns
  // negative values as plain bit patterns, such as 0xFF for -1.
  const int64_t low = Signed() ? -span / 2 : 0;
  return value >= low && value < span;
}

bool TQylSerialData::LibraryMissing() const { return !connection_ || !connection_->LoadDll(); }

bool TQylSerialData::ReadFromDevice(const std::function<bool(TSerInterface*)>& calls) {
  DoBeforeGetData();
  TSerInterface* library = connection_->Object();
  // If the library reports no connection, the calls are skipped and the held values count as read.
  bool read = true;
  int flags = 0;
  {
    std::lock_guard<ConnectionLock> guard(connection_->Lock);
    if (library->IsConnected() != 0) {
      read = calls(library);
      flags = library->GetLastError();
    }
  }
  loaded_ = read;
  if (read)
    DoGetData();
  else
    DoError(false);
  if (flags != 0) {
    DoComError(flags);
    // An item the device does not define counts as loaded, so later reads do not ask for it again.
    if (flags & kSerItemNotDefined) loaded_ = true;
  }
  return loaded_;
}

bool TQylSerialData::WriteToDevice(const std::function<bool(TSerInterface*)>& calls) {
  {
    std::lock_guard<ConnectionLock> guard(connection_->Lock);
    loaded_ = calls(connection_->Object());
  }
  if (!loaded_) DoError(true);
  return loaded_;
}

bool TQylSerialData::EachElement(TSerInterface* library, int count,
                                 const std::function<bool(int)>& call) {
  for (int i = 0; i < count; ++i)
    if (!call(i) || library->GetLastError() != 0) return false;
  return true;
}

void TQylSerialData::SetColumns(int count) {
  dataId_ = (dataId_ & ~qyl::serkey::kColumns) |
            ((static_cast<uint32_t>(count) << qyl::serkey::kColumnShift) & qyl::serkey::kColumns);
}

bool TQylSerialData::ReloadKeepingValues() {
  // A read made of several calls may fail halfway with some values already replaced; the backup
  // undoes that.
  BackupData();
  const bool read = Reload();
  if (read)
    DiscardBackup();
  else
    RestoreBackup();
  return read;
}

bool TQylSerialData::Refresh() {
  // Without this, Reload could return at once on the strength of an earlier read.
  loaded_ = false;
  return Reload();
}

// ---- events ----

void TQylSerialData::DoError(bool writing) {
  if (!OnError) return;
  // Stays -1 when there is no loaded library to ask for a code.
  int code = -1;
  if (connection_ && connection_->IsLoaded()) {
    std::lock_guard<ConnectionLock> guard(connection_->Lock);
    code = connection_->Object()->GetLastError();
  }
  OnError(this, code, writing);
}

void TQylSerialData::DoGetData() {
  if (OnGetData) OnGetData(this);
  NotifyDataChanged();
}

void TQylSerialData::DoSetData() {
  if (OnSetData) OnSetData(this);
  NotifyDataChanged();
}

void TQylSerialData::DoBeforeGetData() {
  if (BeforeGetData) BeforeGetData(this);
}

bool TQylSerialData::DoBeforeSetData(double* newValue, double prevValue, int row, int col) {
  bool abort = false;
  if (BeforeSetData) BeforeSetData(this, newValue, prevValue, row, col, abort);
  return !abort;
}

void TQylSerialData::DoComError(int flags) {
  NotifyBoundControls(WM_COMERROR, reinterpret_cast<intptr_t>(this), flags);
}

int TQylSerialData::DoConvertToEcu(double user) {
  int converted = 0;
  if (OnConvertToEcu) OnConvertToEcu(this, user, converted);
  return converted;
}

double TQylSerialData::DoConvertToUser(int raw) {
  double converted = 0;
  if (OnConvertToUser) OnConvertToUser(this, raw, converted);
  return converted;
}
