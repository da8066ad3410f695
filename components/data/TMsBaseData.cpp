// Data item: properties, per-instance records and detection.
#include "data/TMsBaseData.h"

#include "data/Exception.h"
#include "bus/QylBusWire.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

namespace {

constexpr uint8_t kCmdDetect = qyl::wire::kSysDetectItem;
constexpr uint8_t kDetectMarker = 0xFF;
constexpr int kMaxPlainSize = 4;
constexpr int kMaxStructSize = 255;
// Bounds declared dimensions only; a detected vector has a 16-bit element count and may be longer.
constexpr int kMaxDeclaredDim = 255;

}  // namespace

// What the device said about the item (system command 4).
struct TMsBaseData::DetectAnswer {
  int kind = dkScalar;
  bool structured = false;
  bool isSigned = false;
  int size = 0;  // 0 = the item does not exist on the device
  int dimX = 1;
  int dimY = 1;
};

TMsBaseData::TMsBaseData(const QString& name) : TDataComponent(name) {}

TMsBaseData::~TMsBaseData() = default;

// ---- properties ----

void TMsBaseData::ReleaseOnChange() {
  // With auto-detection on, the records keep the shape the device reported, so a changed property
  // does not drop them. This also lets ApplyDetection call SetStructType while it holds a
  // reference to a record: clearing records_ there would leave that reference dangling.
  if (!autoDetect_) DeallocateMemory();
}

void TMsBaseData::SetAutoDetect(bool on) {
  if (on == autoDetect_) return;
  autoDetect_ = on;
  DeallocateMemory();
}

void TMsBaseData::SetSerialCode(int code) {
  if (code >= 0 && code <= 0xFFFF) serialCode_ = code;
}

void TMsBaseData::SetDataLength(int bytes) {
  // The limit follows the current mode, so an element larger than 4 bytes can be set only after
  // SetStructType(true).
  const int limit = Structure() ? kMaxStructSize : kMaxPlainSize;
  if (bytes < 1 || bytes > limit || bytes == dataSize_) return;
  dataSize_ = bytes;
  ReleaseOnChange();
}

void TMsBaseData::SetDimX(int columns) {
  if (columns < 1 || columns > kMaxDeclaredDim || columns == dimX_) return;
  dimX_ = columns;
  ReleaseOnChange();
}

void TMsBaseData::SetDimY(int rows) {
  if (rows < 1 || rows > kMaxDeclaredDim || rows == dimY_) return;
  dimY_ = rows;
  ReleaseOnChange();
}

void TMsBaseData::SetStructType(bool on) {
  if (on == Structure()) return;
  if (on) {
    structure_ = std::make_unique<TMsStructure>(this);
    return;
  }
  structure_.reset();
  // A size from structure mode may be too big for a plain number: 12 falls back to 1, while 4 or
  // less is kept.
  if (dataSize_ > kMaxPlainSize) SetDataLength(1);
}

void TMsBaseData::SetStructData(const TMsStructure& layout) {
  if (!structure_) structure_ = std::make_unique<TMsStructure>(this);
  // Only the fields are copied here; dataSize_ follows them when BuildDeclaredBuffer next runs.
  structure_->AssignFields(layout);
}

void TMsBaseData::SetBlockDimension(int elements) {
  if (elements >= 1) blockElements_ = elements;
}

// One dimension of 1 is enough for a vector: 8x1 and 1x8 are both vectors, 8x2 is a matrix.
int TMsBaseData::DeclaredKind() const {
  if (dimX_ == 1 && dimY_ == 1) return dkScalar;
  if (dimX_ >= 2 && dimY_ >= 2) return dkMatrix;
  return dkVector;
}

bool TMsBaseData::ReadingFromFile() const { return device_ && device_->ReadingFromFile; }

bool TMsBaseData::SelectedIsValid() const {
  return device_ && device_->GetCurrentDeviceDescriptor() != nullptr;
}

// ---- records ----

TDataDescriptor* TMsBaseData::GetDescriptor(int instance) const {
  // Records are indexed by instance number, so an index with no record yields null, and callers
  // have to test for it.
  if (!device_ || instance < 0 || instance >= static_cast<int>(records_.size())) return nullptr;
  return records_[static_cast<size_t>(instance)].get();
}

TDataDescriptor* TMsBaseData::GetCurrentDescriptor() const {
  return device_ ? GetDescriptor(device_->SelectedDevice) : nullptr;
}

bool TMsBaseData::IsCurrentMemoryAllocated() const {
  const TDataDescriptor* record = GetCurrentDescriptor();
  return record && !record->Buffer.empty();
}

int TMsBaseData::GetDataDimension(int instance) const {
  const TDataDescriptor* record = GetDescriptor(instance);
  // Counts bytes, not elements: ten 2-byte elements give 20.
  return record ? static_cast<int>(record->Buffer.size()) : 0;
}

int TMsBaseData::GetTotalDataDimension() const {
  int total = 0;
  for (const auto& record : records_) total += static_cast<int>(record->Buffer.size());
  return total;
}

bool TMsBaseData::GetDefined() {
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return false;
  }
  const TDataDescriptor* record = GetCurrentDescriptor();
  return record && record->Defined;
}

bool TMsBaseData::GetLoaded() {
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return false;
  }
  const TDataDescriptor* record = GetCurrentDescriptor();
  return record && !record->Buffer.empty() && record->Loaded;
}

const TDataDescriptor* TMsBaseData::DetectedRecord() {
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return nullptr;
  }
  if (!IsCurrentMemoryAllocated()) {
    DoError(ceMemoryNotAllocated);
    return nullptr;
  }
  return GetCurrentDescriptor();
}

int TMsBaseData::GetDetectedDimensionX() {
  const TDataDescriptor* record = DetectedRecord();
  return record ? record->DimX : 0;
}

int TMsBaseData::GetDetectedDimensionY() {
  const TDataDescriptor* record = DetectedRecord();
  return record ? record->DimY : 0;
}

bool TMsBaseData::RefreshConnectionObject() {
  // Fetched anew through the device's list, so methods that use connection_ call this first and
  // stop when it fails.
  connection_ = device_ && device_->DataList() ? device_->DataList()->Connection() : nullptr;
  return connection_ != nullptr;
}

void TMsBaseData::DeallocateMemory() { records_.clear(); }

std::unique_ptr<TDataDescriptor> TMsBaseData::MakeRecord() {
  auto record = std::make_unique<TDataDescriptor>();
  record->DimX = dimX_;
  record->DimY = dimY_;
  return record;
}

void TMsBaseData::BuildDeclaredBuffer(TDataDescriptor& record) {
  if (structure_) {
    // The fields decide the element size, which the whole item shares. Ten columns, one row and
    // fields of 6 bytes give a zeroed buffer of 60 bytes.
    const int total = structure_->GetTotalLength();
    if (total >= 1 && total <= kMaxStructSize) dataSize_ = total;
  }
  record.Buffer.assign(static_cast<size_t>(dimX_) * dimY_ * dataSize_, 0);
  record.Defined = true;
  DataKind = DeclaredKind();
}

// ---- detection ----

bool TMsBaseData::SendDetectRequest(uint8_t (&data)[kDetectAnswerMax], int& length) {
  // The request goes to the selected instance, so callers select the one they mean beforehand.
  const TDeviceProperties* instance = device_->GetDeviceInstance(device_->SelectedDevice);
  data[0] = kDetectMarker;
  data[1] = static_cast<uint8_t>(serialCode_ & 0xFF);
  data[2] = static_cast<uint8_t>(serialCode_ >> 8);
  // The length goes in as the request size and comes back as the answer size, in the same array.
  // Serial code 0x0123 is sent as FF 23 01 to an instance with a wide index.
  length = instance && instance->WideIndex ? 3 : 2;
  return connection_->SendCommand(this, kCmdDetect, data, &length, kDetectAnswerMax);
}

TMsBaseData::Detection TMsBaseData::Detect(DetectAnswer& answer) {
  uint8_t data[kDetectAnswerMax] = {};
  int length = 0;
  if (!SendDetectRequest(data, length)) {
    const uint32_t busCode = connection_->GetLastError();
    // A refusal is the device's way of saying it lacks the item, so it is reported as Absent
    // without raising an error; other bus errors go to DoError.
    if (busCode == beRequestRefused) return Detection::Absent;
    DoError(ceAutodetectFailed, busCode);
    return Detection::Failed;
  }
  if (length < 2) {
    DoError(ceAutodetectFailed);
    return Detection::Failed;
  }
  // The first byte packs the kind in bits 4-5, the structure flag in bit 3 and the sign in bit 2:
  // 0x1C means kind 1, structured, signed.
  answer.kind = (data[0] >> 4) & 3;
  answer.structured = (data[0] & 0x08) != 0;
  answer.isSigned = (data[0] & 0x04) != 0;
  answer.size = data[1];
  if (answer.size == 0) return Detection::Found;  // accepted: the item does not exist there
  if (answer.kind == dkVector || answer.kind == dkMatrix) {
    if (length < 4) {
      DoError(ceAutodetectFailed);
      return Detection::Failed;
    }
    // The element count of a vector is low byte first whatever the instance's byte order.
    answer.dimX = answer.kind == dkVector ? data[2] + 256 * data[3] : data[3];
    // A matrix reports rows before columns, so bytes 3 and 5 mean 3 rows of 5 columns. A vector
    // with bytes 0x2C and 0x01 has 44 + 256 = 300 elements.
    answer.dimY = answer.kind == dkVector ? 1 : data[2];
  }
  return Detection::Found;
}

// Element size, structure mode and sign belong to the item and are shared by its instances, so
// they are taken from the answer only when takeShape is set. The dimensions go into the instance's
// own record either way.
void TMsBaseData::ApplyDetection(TDataDescriptor& record, const DetectAnswer& answer,
                                 bool takeShape) {
  record.Defined = true;
  record.DimX = 1;
  record.DimY = 1;
  // The two-bit kind field can also hold 3, which is beyond the known kinds. Such an item, or a
  // plain one wider than 4 bytes, stays Defined as 1x1 but gets no buffer.
  if (answer.kind > dkMatrix || (!answer.structured && answer.size > kMaxPlainSize)) {
    DoError(ceUnsupportedKind);
    return;
  }
  DataKind = answer.kind;
  if (takeShape) {
    // Has to run before the size is stored, because leaving structure mode may reset dataSize_ to
    // 1.
    SetStructType(answer.structured);
    dataSize_ = answer.size;
    DataSigned = answer.isSigned;
  }
  record.DimX = answer.dimX;
  record.DimY = answer.dimY;
  if (record.DimX > 0 && record.DimY > 0 && dataSize_ > 0)
    record.Buffer.assign(static_cast<size_t>(record.DimX) * record.DimY * dataSize_, 0);
}

void TMsBaseData::DetectInto(TDataDescriptor& record, bool takeShape) {
  DetectAnswer answer;
  switch (Detect(answer)) {
    case Detection::Found:
      if (answer.size > 0) {
        ApplyDetection(record, answer, takeShape);
        break;
      }
      // An accepted request that reports size 0 means the same as a refusal: the record gets 0x0
      // and no buffer.
      [[fallthrough]];
    case Detection::Absent: record.DimX = record.DimY = 0; break;
    case Detection::Failed: break;
  }
}

// Rebuilds the records from nothing, one per instance in index order, so earlier contents are
// lost. A true result does not mean that detection succeeded everywhere; a failed instance simply
// has no buffer.
bool TMsBaseData::AllocateMemory() {
  DeallocateMemory();
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return false;
  }
  if (!RefreshConnectionObject()) {
    DoError(ceNoConnection);
    return false;
  }
  if (device_->GetDeviceCount() == 0) return false;
  // Detection works on the selected instance, so the loops below move the selection and the
  // caller's choice is put back at the end.
  const int remembered = device_->SelectedDevice;
  for (int i = 0; i < device_->GetDeviceCount(); ++i) {
    auto record = MakeRecord();
    if (!device_->VirtualDevices) {
      device_->SetSelectedDevice(i);
      if (const TDeviceProperties* instance = device_->GetDeviceInstance(i))
        record->BigEndian = instance->BigEndian != 0;
    }
    records_.push_back(std::move(record));
  }
  // Virtual devices have nothing to query: their records keep the declared dimensions, without a
  // buffer.
  if (device_->VirtualDevices) {
    device_->SetSelectedDevice(remembered);
    return true;
  }
  if (autoDetect_) {
    // Zero marks that no instance has supplied the shape yet. If instance 0 lacks the item, the
    // size stays 0 and instance 1 sets it; instance 2 then contributes only its dimensions.
    dataSize_ = 0;
    if (connection_->GetBusConnected()) {
      for (int i = 0; i < device_->GetDeviceCount(); ++i) {
        device_->SetSelectedDevice(i);
        DetectInto(*records_[static_cast<size_t>(i)], dataSize_ == 0);
      }
    }
  } else {
    for (auto& record : records_) BuildDeclaredBuffer(*record);
  }
  device_->SetSelectedDevice(remembered);
  return true;
}

std::unique_ptr<TDataDescriptor> TMsBaseData::MakeInstanceRecord() {
  auto record = MakeRecord();
  const bool connected = RefreshConnectionObject();
  if (device_ && !device_->VirtualDevices && connected) {
    if (const TDeviceProperties* instance = device_->GetDeviceInstance(device_->SelectedDevice))
      record->BigEndian = instance->BigEndian != 0;
  }
  if (!autoDetect_) {
    BuildDeclaredBuffer(*record);
  } else if (device_ && connected && connection_->GetBusConnected()) {
    bool anyDefined = false;
    for (const auto& other : records_) anyDefined |= other && other->Defined;  // the one being remade is empty
    // The shared shape may be replaced only while no other instance has the item, since the other
    // buffers were laid out with the current element size.
    DetectInto(*record, !anyDefined);
  }
  return record;
}

// The record describes the selected instance but is appended at the end, so the new instance must
// be selected and be the last one for the indexes to agree.
void TMsBaseData::AddDataInstance() { records_.push_back(MakeInstanceRecord()); }

void TMsBaseData::RemoveDataInstance() {
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return;
  }
  const int selected = device_->SelectedDevice;
  if (selected < 0 || selected >= static_cast<int>(records_.size())) {
    DoError(ceNoSelectedDevice);
    return;
  }
  // Later records move down by one, so the device's own instance list has to shrink at the same
  // position.
  records_.erase(records_.begin() + selected);
}

bool TMsBaseData::UpdateDataInstance() {
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return false;
  }
  const int selected = device_->SelectedDevice;
  const int count = static_cast<int>(records_.size());
  if (selected >= 0 && selected < count) {
    // Emptied first so that the old record's Defined flag does not count when MakeInstanceRecord
    // looks for other instances with the item.
    records_[static_cast<size_t>(selected)].reset();
    // With three records, selections 0 to 2 are replaced and 3 is appended; a selection outside
    // that range changes no record before the load below.
    records_[static_cast<size_t>(selected)] = MakeInstanceRecord();
  } else if (selected == count) {
    records_.push_back(MakeInstanceRecord());
  }
  return LoadCurrentDeviceData();
}

bool TMsBaseData::CheckDefined() {
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return false;
  }
  if (!RefreshConnectionObject()) return false;
  uint8_t data[kDetectAnswerMax] = {};
  int length = 0;
  // Tells only whether the request was accepted; the answer is not examined and the record stays
  // as it is.
  return SendDetectRequest(data, length);
}

// Adapts the buffers to the element size the selected instance reports now. Dimensions stay as
// they were, and a reported size that is zero, unchanged or over the limit leaves the buffers
// alone while still returning true.
bool TMsBaseData::RealignMemory(bool keepContents) {
  if (!IsCurrentMemoryAllocated()) {
    DoError(ceMemoryNotAllocated);
    return false;
  }
  if (!RefreshConnectionObject()) {
    DoError(ceNoConnection);
    return false;
  }
  const int remembered = device_->SelectedDevice;
  DetectAnswer answer;
  const Detection result = Detect(answer);
  if (result != Detection::Found) {
    device_->SetSelectedDevice(remembered);
    if (result == Detection::Absent)
      if (TDataDescriptor* record = GetDescriptor(remembered)) record->Defined = false;
    return false;
  }
  const int limit = Structure() ? kMaxStructSize : kMaxPlainSize;
  if (answer.size != 0 && answer.size != dataSize_ && answer.size <= limit) {
    const int oldSize = dataSize_;
    // Growing from 2 to 4 bytes keeps 2 per element and zeroes the rest; shrinking from 4 to 2
    // keeps the first 2. Without keepContents the new buffers are all zero.
    const int kept = keepContents ? std::min(oldSize, answer.size) : 0;
    // The element size is common to the item, so every instance's buffer is resized, not just that
    // of the selected one.
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
      device_->SetSelectedDevice(i);
      TDataDescriptor& record = *records_[static_cast<size_t>(i)];
      const size_t elements = static_cast<size_t>(record.DimX) * record.DimY;
      if (record.Buffer.empty() || elements == 0) continue;
      std::vector<uint8_t> resized(elements * answer.size, 0);
      // Each element moves to its own new offset: going from 2 to 4 bytes, element 3 is copied
      // from byte 6 to byte 12.
      for (size_t e = 0; e < elements && kept > 0; ++e)
        std::copy_n(record.Buffer.begin() + e * oldSize, kept, resized.begin() + e * answer.size);
      record.Buffer = std::move(resized);
    }
    dataSize_ = answer.size;
  }
  device_->SetSelectedDevice(remembered);
  return true;
}

// ---- events ----

void TMsBaseData::RaiseMissingDevice() const {
  throw Exception(QStringLiteral("Data: %1: missing Device Component").arg(Name()));
}

void TMsBaseData::DoError(TMsComponentErrorCode code, uint32_t busCode) {
  // An item outside a device has nowhere to report to, so this throws. The ceNoDeviceComponent
  // calls above therefore end in an exception and their return statements are not reached.
  if (!device_) RaiseMissingDevice();
  device_->DoError(this, code, busCode);
}

void TMsBaseData::DoRefresh(TRefreshOperation operation, int param1, int param2) {
  // Unlike errors, a refresh without a device is silently dropped.
  if (device_) device_->DoRefresh(this, operation, param1, param2);
}

bool TMsBaseData::DoBeforeSetData() {
  if (!device_) RaiseMissingDevice();
  return device_->DoBeforeSetData(this);
}

void TMsBaseData::DoSetData() {
  if (!device_) RaiseMissingDevice();
  device_->DoSetData(this);
}

TLoadOperation TMsBaseData::DoCustomUpload() {
  // The handler changes the operation by reference; without a handler the default transfer
  // applies.
  TLoadOperation operation = loDefault;
  if (OnCustomUploadData) OnCustomUploadData(this, operation);
  return operation;
}

TLoadOperation TMsBaseData::DoCustomDownload() {
  TLoadOperation operation = loDefault;
  if (OnCustomDownloadData) OnCustomDownloadData(this, operation);
  return operation;
}

void TMsBaseData::RunWithFileReadingCleared(const std::function<void()>& handler) {
  const bool reading = ReadingFromFile();
  if (device_) device_->ReadingFromFile = false;
  handler();
  // Restores the saved state instead of setting true, because the handler may also be run when no
  // file is being read.
  if (device_) device_->ReadingFromFile = reading;
}

void TMsBaseData::DoMissingDataNode() {
  if (OnMissingFileData) RunWithFileReadingCleared([this] { OnMissingFileData(this); });
}

TLoadOperation TMsBaseData::DoLoadChangedDataProperties(const QDomNode& node,
                                                        TLoadOperation operation) {
  if (OnLoadChangedDataProperties)
    RunWithFileReadingCleared([&] { OnLoadChangedDataProperties(this, node, operation); });
  // Without a handler the caller's operation comes back unchanged.
  return operation;
}

void TMsBaseData::DoWarningForcedDataLoad() {
  if (device_) device_->DoWarningForcedDataLoad(this);
}
