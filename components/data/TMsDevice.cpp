/*
 * Keeps the bus devices of one type as numbered instances and owns the data items that hold values
 * for them. Adoption matches the connection's devices against model, client and group, stores and
 * selects a descriptor, then has the items add their data for it. SelectedDevice names the
 * instance that commands and loads address, with -1 for none. The connection is fetched from the
 * list when needed and is absent for virtual devices. Bulk loads are steered and stopped through
 * the list's LoadState, and errors and refreshes are passed on to the list.
 */
#include "data/TMsDevice.h"

#include <algorithm>

#include "data/Exception.h"
#include "bus/QylBusWire.h"
#include "data/TMsBaseData.h"
#include "data/TQylDataList.h"

namespace {

constexpr int kMaxBusAddress = qyl::wire::kMaxDeviceAddress;
constexpr uint8_t kCmdBufferLength = 9;
constexpr uint8_t kCmdBootIdentity = 30;
// Sizes the answer array and is also the limit given to SendCommand, so the two must stay equal.
constexpr int kIdentityAnswerMax = 10;
// Instances of one type are bus devices: never more than there are bus addresses.
constexpr int kMaxInstances = kMaxBusAddress + 1;

bool IsBusAddress(int address) { return address >= 0 && address <= kMaxBusAddress; }

}  // namespace

TMsDevice::TMsDevice(const QString& name) : TDataComponent(name) {}

TMsDevice::~TMsDevice() = default;

// -1 matches devices of any model; a value outside -1 to 65535 is ignored and the former one
// stays.
void TMsDevice::SetModel(int model) {
  if (model >= -1 && model <= 0xFFFF) model_ = model;
}

void TMsDevice::SetClient(int client) {
  if (client >= -1 && client <= 0xFF) client_ = client;
}

void TMsDevice::SetGroup(int group) {
  if (group >= -1 && group <= 0xFF) group_ = group;
}

TQylMsConnection* TMsDevice::RefreshConnectionObject() const {
  // Null stands for "no bus" throughout this class. Virtual devices get it even when the list has
  // a connection, which keeps their operations off the bus.
  if (!list_ || VirtualDevices) return nullptr;
  return list_->Connection();
}

// ---- adoption ----

bool TMsDevice::IsCompatibleDevice(const TDeviceProperties* device) const {
  if (!device) return false;
  const bool modelMatches = model_ < 0 || device->Model == model_;
  // group_ is a second accepted client code: with client_ 10 and group_ 20, devices of client 10
  // and 20 pass and 30 fails.
  const bool clientMatches = client_ < 0 || device->Client == client_ || device->Client == group_;
  return modelMatches && clientMatches;
}

// The given device must be the connection's current one, because BusIndex is taken from the
// current index. The descriptor is stored and selected before the two commands go out, since
// SendCommand addresses the selected instance.
void TMsDevice::CreateDeviceDescriptor(TDeviceProperties* device) {
  TQylMsConnection* connection = RefreshConnectionObject();
  auto descriptor = std::make_unique<TDeviceDescriptor>();
  descriptor->BusIndex = connection ? connection->GetCurrentDeviceIndex() : -1;
  descriptor->Properties = device;
  // The reference outlives the move below: the vector takes over the pointer, and the object stays
  // where it is.
  TDeviceDescriptor& added = *descriptor;
  instances_.push_back(std::move(descriptor));
  SelectedDevice = GetDeviceCount() - 1;

  uint8_t answer[kIdentityAnswerMax] = {0};
  int length = 1;
  // The length comes low byte first: 44 and 1 give 300. After a failure or a shorter answer,
  // BufferLength keeps its initial value.
  if (SendCommand(kCmdBufferLength, answer, length, kIdentityAnswerMax) && length >= 2)
    added.BufferLength = answer[0] + 256 * answer[1];

  added.BootIdentity = TBootIdentity{};
  if (device && device->Model == 0) {
    // The array may still hold the previous answer, so it is cleared before reuse. Bytes 0 to 5
    // are used below, hence the demand for a length of at least 6.
    std::fill(std::begin(answer), std::end(answer), 0);
    length = 0;
    if (SendCommand(kCmdBootIdentity, answer, length, kIdentityAnswerMax) && length >= 6) {
      added.BootIdentity.Client = answer[0];
      added.BootIdentity.Model = static_cast<uint16_t>(answer[1] + 256 * answer[2]);
      added.BootIdentity.VersionLo = answer[3];
      added.BootIdentity.HardwareCode = answer[4];
      added.BootIdentity.VersionHi = answer[5];
    }
  }
}

// The descriptor comes first, so the new instance is already counted and selected when the items
// add their data.
void TMsDevice::Adopt(TDeviceProperties* device) {
  CreateDeviceDescriptor(device);
  for (const auto& item : items_) item->AddDataInstance();
}

// False covers a mismatch as well as a full list; callers that enumerated the device then delete
// it from the connection again.
bool TMsDevice::AdoptIfCompatible(TDeviceProperties* device) {
  if (!IsCompatibleDevice(device) || GetDeviceCount() >= kMaxInstances) return false;
  Adopt(device);
  return true;
}

bool TMsDevice::BeginAdoption() {
  // The flag has to fall first, since RefreshConnectionObject returns null while it is set.
  VirtualDevices = false;
  TQylMsConnection* connection = RefreshConnectionObject();
  if (!connection || !connection->GetBusConnected()) return false;
  ClearDeviceList();
  DataLoaded = false;
  SelectedDevice = 0;
  return true;
}

// Walks the connection's list by moving its current index, which is put back at the end. A visitor
// stops the walk by returning true, and the result tells whether one did.
bool TMsDevice::VisitBusList(const std::function<bool(TDeviceProperties*)>& visit) const {
  TQylMsConnection* connection = RefreshConnectionObject();
  if (!connection) return false;
  const int remembered = connection->GetCurrentDeviceIndex();
  const int count = connection->GetDeviceCount();
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    connection->SetCurrentDeviceIndex(i);
    found = visit(connection->GetCurrentDevice());
  }
  connection->SetCurrentDeviceIndex(remembered);
  return found;
}

bool TMsDevice::Connect() {
  if (!BeginAdoption()) return false;
  VisitBusList([this](TDeviceProperties* device) {
    AdoptIfCompatible(device);
    return false;
  });
  return GetDeviceCount() > 0;
}

bool TMsDevice::IsOnBusList() const {
  return VisitBusList([this](const TDeviceProperties* device) { return IsCompatibleDevice(device); });
}

// Connect adopts from the connection's existing list; this method asks the addresses in its range
// instead. The enumeration timeout holds for the loop alone, and the old timeout and current index
// are restored afterwards.
bool TMsDevice::FindDevices() {
  if (!BeginAdoption()) return false;
  TQylMsConnection* connection = RefreshConnectionObject();
  const int remembered = connection->GetCurrentDeviceIndex();
  const int answerTimeout = connection->AnswerTimeout();
  connection->SetAnswerTimeout(connection->AnswerEnumerationTimeout());
  for (int address = connection->MinAddress(); address <= connection->MaxAddress(); ++address) {
    // The list is asked first, so an address already connected is not enumerated a second time.
    if ((list_ && list_->IsDeviceAddressConnected(address)) ||
        !connection->EnumerateDevice(address))
      continue;
    if (!AdoptIfCompatible(connection->GetCurrentDevice())) connection->DeleteCurrentDevice();
  }
  connection->SetAnswerTimeout(answerTimeout);
  connection->SetCurrentDeviceIndex(remembered);
  return GetDeviceCount() > 0;
}

// Adds one instance beside the existing ones, where FindDevices starts from an empty list. After
// success the new device stays current and selected; if the address yields no instance, the former
// current index returns.
bool TMsDevice::ConnectNewDevice(int address) {
  VirtualDevices = false;
  TQylMsConnection* connection = RefreshConnectionObject();
  if (!connection || !connection->GetBusConnected()) return false;
  DataLoaded = false;
  SelectedDevice = 0;
  const int remembered = connection->GetCurrentDeviceIndex();
  if (connection->EnumerateDevice(address)) {
    if (AdoptIfCompatible(connection->GetCurrentDevice())) return true;
    connection->DeleteCurrentDevice();
  }
  connection->SetCurrentDeviceIndex(remembered);
  return false;
}

bool TMsDevice::CreateVirtualDevices(int count) {
  // The old instances go before count is checked, so a refused count leaves the type with none.
  Disconnect();
  if (count < 1 || count > kMaxInstances) return false;
  VirtualDevices = true;
  for (int i = 0; i < count; ++i) {
    auto record = std::make_unique<TDeviceProperties>();
    // Unset codes of -1 are masked: the client is stored as 255 and the model as 65535.
    record->Client = static_cast<uint8_t>(client_ & 0xFF);
    record->Model = static_cast<uint16_t>(model_ & 0xFFFF);
    auto descriptor = std::make_unique<TDeviceDescriptor>();
    descriptor->BusIndex = i;
    // offlineRecords_ owns the record and the descriptor merely points to it, so the pointer is
    // taken before ownership moves.
    descriptor->Properties = record.get();
    offlineRecords_.push_back(std::move(record));
    instances_.push_back(std::move(descriptor));
  }
  SelectedDevice = 0;
  DataLoaded = false;
  return true;
}

// ---- removing instances ----

void TMsDevice::Disconnect() {
  DataLoaded = false;
  ClearDeviceList();
}

// Items release their memory together with the instances it was kept for, and the offline records
// go with the descriptors that point to them.
void TMsDevice::ClearDeviceList() {
  for (const auto& item : items_) item->DeallocateMemory();
  instances_.clear();
  offlineRecords_.clear();
  VirtualDevices = false;
  SelectedDevice = -1;
}

void TMsDevice::DeleteAllDevices() {
  TQylMsConnection* connection = RefreshConnectionObject();
  if (connection) {
    for (const auto& instance : instances_) {
      const int busIndex = instance->BusIndex;
      // Each device is found by its properties, since positions in the connection's list shift as
      // others are deleted. The list is notified only after a successful deletion.
      if (connection->SetCurrentDevice(instance->Properties) &&
          connection->DeleteCurrentDevice() && list_)
        list_->NotifyDeviceDestruction(busIndex);
    }
  }
  Disconnect();
}

void TMsDevice::DeleteSelectedDevice() {
  TDeviceDescriptor* selected = GetCurrentDeviceDescriptor();
  if (!selected) return;
  if (VirtualDevices) {
    // selected points into instances_, so the offline record is looked up through it first and the
    // instance is erased last.
    std::erase_if(offlineRecords_,
                  [&](const auto& record) { return record.get() == selected->Properties; });
  } else if (TQylMsConnection* connection = RefreshConnectionObject()) {
    if (connection->SetCurrentDevice(selected->Properties) && connection->DeleteCurrentDevice() &&
        list_)
      list_->NotifyDeviceDestruction(selected->BusIndex);
  }
  instances_.erase(instances_.begin() + SelectedDevice);
  // The old number would now mean the following instance, or none.
  SelectedDevice = -1;
}

// Closes the gap a deleted device leaves in the connection's list: after index 2 goes, indices 1,
// 3 and 4 become 1, 2 and 3.
void TMsDevice::RealignDeviceIndex(int busIndex) {
  if (busIndex < 0) return;
  for (const auto& instance : instances_)
    if (instance->BusIndex > busIndex) --instance->BusIndex;
}

// ---- instances and selection ----

TDeviceProperties* TMsDevice::GetDeviceInstance(int index) const {
  const TDeviceDescriptor* descriptor = GetDeviceDescriptor(index);
  return descriptor ? descriptor->Properties : nullptr;
}

// A number outside the list gives null, including a SelectedDevice of -1, and the callers for the
// selected instance rely on that.
TDeviceDescriptor* TMsDevice::GetDeviceDescriptor(int index) const {
  return index >= 0 && index < GetDeviceCount() ? instances_[static_cast<size_t>(index)].get()
                                                : nullptr;
}

TDeviceDescriptor* TMsDevice::GetCurrentDeviceDescriptor() const {
  return GetDeviceDescriptor(SelectedDevice);
}

int TMsDevice::GetBufferLength() const {
  const TDeviceDescriptor* selected = GetCurrentDeviceDescriptor();
  return selected ? selected->BufferLength : 0;
}

// While bus work is under way the connection refuses to change its current device: the instance
// is then selected in the model alone, and every transfer selects its instance again first.
bool TMsDevice::SelectOnBus(TQylMsConnection* connection, int index) {
  if (connection->Refused()) return true;
  const int busIndex = instances_[static_cast<size_t>(index)]->BusIndex;
  connection->SetCurrentDeviceIndex(busIndex);
  // Reading the index back shows whether the connection accepted the change.
  return connection->GetCurrentDeviceIndex() == busIndex;
}

// A number out of range leaves the selection alone, whereas a missing connection or a failed bus
// selection sets it to -1.
void TMsDevice::SetSelectedDevice(int index) {
  if (index < 0 || index >= GetDeviceCount()) return;
  if (VirtualDevices) {
    SelectedDevice = index;
    return;
  }
  TQylMsConnection* connection = RefreshConnectionObject();
  SelectedDevice = connection && SelectOnBus(connection, index) ? index : -1;
}

int TMsDevice::GetSelectedAddress() const {
  const TDeviceProperties* record = GetDeviceInstance(SelectedDevice);
  return record ? record->Address : -1;
}

void TMsDevice::SetSelectedAddress(int address) {
  if (!IsBusAddress(address)) return;
  if (!RefreshConnectionObject()) {
    DoError(this, ceDeviceUnreachable, 0);
    return;
  }
  if (SelectIfValidAddress(address)) return;
  DoError(this, ceAddressNotFound, 0);
  DoError(this, ceDeviceUnreachable, 0);
}

// Takes the first instance with this address that can be selected. It needs a connection, so
// virtual devices are not found this way.
bool TMsDevice::SelectIfValidAddress(int address) {
  TQylMsConnection* connection = RefreshConnectionObject();
  if (!IsBusAddress(address) || !connection) return false;
  for (int i = 0; i < GetDeviceCount(); ++i) {
    const TDeviceProperties* record = instances_[static_cast<size_t>(i)]->Properties;
    if (record && record->Address == address && SelectOnBus(connection, i)) {
      SelectedDevice = i;
      return true;
    }
  }
  return false;
}

bool TMsDevice::ChangeDeviceAddress(int address) {
  TDeviceProperties* record = GetDeviceInstance(SelectedDevice);
  TQylMsConnection* connection = RefreshConnectionObject();
  if (!IsBusAddress(address) || !record || !connection) return false;
  record->Address = static_cast<uint8_t>(address);
  return connection->ResyncCurrentDevice();
}

bool TMsDevice::SendCommand(uint8_t command, uint8_t* data, int& length, int maxLength) {
  TQylMsConnection* connection = RefreshConnectionObject();
  if (!connection) return false;
  // Devices of other types share the connection and may have moved its current device since the
  // last call.
  UpdateSelectedDevice();
  return connection->SendCommand(this, command, data, &length, maxLength);
}

bool TMsDevice::SendNMTCommand(uint32_t command) {
  TQylMsConnection* connection = RefreshConnectionObject();
  return connection && connection->SendNMTCommand(this, command);
}

// ---- bulk loads ----

bool TMsDevice::InitData() {
  // Items load one after another, each for the instances in turn. amAbort after an item means a
  // stop: the remaining items are left out and the result so far is returned. At the end amAbort
  // is set as the idle state.
  if (GetDeviceCount() == 0 || !list_) return false;
  DataLoaded = false;
  for (const auto& item : items_) {
    if (item->Volatile) continue;
    list_->LoadState = amLoadDevice;
    DataLoaded |= item->LoadAllData();
    if (list_->LoadState == amAbort) return DataLoaded;
  }
  list_->LoadState = amAbort;
  return DataLoaded;
}

bool TMsDevice::LoadAllDeviceData() {
  if (GetDeviceCount() == 0 || !list_) return false;
  DoRefresh(this, roBeginAll, GetTotalDimension(), GetDeviceCount());
  const int remembered = SelectedDevice;
  DataLoaded = false;
  for (int i = 0; i < GetDeviceCount(); ++i) {
    // LoadAllCurrentDeviceData puts an amAbort found on entry back when it ends. Without this line
    // the first pass would therefore leave amAbort, and the loop would stop after one instance.
    list_->LoadState = amLoadAll;
    SetSelectedDevice(i);
    DataLoaded |= LoadAllCurrentDeviceData();
    if (list_->LoadState == amAbort) break;
  }
  DoRefresh(this, roEndAll, 0, 0);
  SetSelectedDevice(remembered);
  list_->LoadState = amAbort;
  return DataLoaded;
}

bool TMsDevice::LoadAllCurrentDeviceData() {
  if (GetDeviceCount() == 0) return false;
  if (!RefreshConnectionObject()) {
    DoError(this, ceNoConnection, 0);
    return false;
  }
  UpdateSelectedDevice();
  // A connection was found above, so list_ is not null here. An entry state of amAbort means no
  // outer load is running, and it is put back on leaving.
  const uint8_t entryState = list_->LoadState;
  const int selected = SelectedDevice;
  DoRefresh(this, roBeginDevice, GetDimension(selected), selected);
  bool result = false;
  for (const auto& item : items_) {
    if (item->Volatile) continue;
    list_->LoadState = amLoadDevice;
    if (TDeviceProperties* record = GetDeviceInstance(SelectedDevice); record && !record->SessionOpen)
      record->SessionOpen = 1;
    result |= item->LoadCurrentDeviceData();
    // A state other than the one set before the item asks for a stop; the result is then false
    // even if earlier items loaded.
    if (list_->LoadState != amLoadDevice) {
      if (entryState == amAbort) list_->LoadState = amAbort;
      return false;
    }
  }
  if (entryState == amAbort) list_->LoadState = amAbort;
  DoRefresh(this, roEndDevice, 0, selected);
  return result;
}

int TMsDevice::GetDimension(int index) const {
  int total = 0;
  for (const auto& item : items_) total += item->GetDataDimension(index);
  return total;
}

int TMsDevice::GetTotalDimension() const {
  int total = 0;
  for (const auto& item : items_) total += item->GetTotalDataDimension();
  return total;
}

// ---- items ----

TMsBaseData* TMsDevice::GetData(int index) const {
  return index >= 0 && index < GetDataCount() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

// The device takes ownership and sets itself as the item's device. The result is the position for
// GetData, or -1 for null.
int TMsDevice::AddData(std::unique_ptr<TMsBaseData> item) {
  if (!item) return -1;
  item->device_ = this;
  items_.push_back(std::move(item));
  return GetDataCount() - 1;
}

TMsBaseData* TMsDevice::AddNewData(const QString& name) {
  return GetData(AddData(std::make_unique<TMsBaseData>(name)));
}

std::unique_ptr<TMsBaseData> TMsDevice::RemoveData(TMsBaseData* item) {
  const auto found = FindData(item);
  if (found == items_.end()) return nullptr;
  // The pointer is moved out before the erase, which would otherwise destroy the item. The caller
  // then owns it, and clearing device_ cuts its tie to this device.
  std::unique_ptr<TMsBaseData> removed = std::move(*found);
  items_.erase(found);
  removed->device_ = nullptr;
  return removed;
}

void TMsDevice::SetDataIndex(TMsBaseData* item, int index) {
  const auto found = FindData(item);
  if (found == items_.end()) return;
  std::unique_ptr<TMsBaseData> moved = std::move(*found);
  items_.erase(found);
  // The count is already one lower here: of five items, index 9 is clamped to 4, the end. The
  // position also sets the order in which items are loaded.
  items_.insert(items_.begin() + std::clamp(index, 0, GetDataCount()), std::move(moved));
}

std::vector<std::unique_ptr<TMsBaseData>>::iterator TMsDevice::FindData(const TMsBaseData* item) {
  return std::find_if(items_.begin(), items_.end(),
                      [item](const auto& each) { return each.get() == item; });
}

// ---- events ----

void TMsDevice::RaiseMissingList() const {
  throw Exception(QStringLiteral("Device: %1: missing List Component").arg(Name()));
}

void TMsDevice::DoError(TDataComponent* sender, TMsComponentErrorCode code, uint32_t busCode) {
  // Errors and write events need a list and throw without one, while refreshes and forced-load
  // warnings are then dropped silently.
  if (!list_) RaiseMissingList();
  list_->DoError(sender, code, busCode);
}

void TMsDevice::DoRefresh(TDataComponent* sender, TRefreshOperation operation, int param1,
                          int param2) {
  if (list_) list_->DoRefresh(sender, operation, param1, param2);
}

bool TMsDevice::DoBeforeSetData(TMsBaseData* item) {
  if (!list_) RaiseMissingList();
  return list_->DoBeforeSetData(item);
}

void TMsDevice::DoSetData(TMsBaseData* item) {
  if (!list_) RaiseMissingList();
  list_->DoSetData(item);
}

void TMsDevice::DoWarningForcedDataLoad(TMsBaseData* item) {
  if (list_) list_->DoWarningForcedDataLoad(item);
}

TEventOperation TMsDevice::DoReadDeviceData(TLoadingDeviceErrorList& errors,
                                            TEventOperation operation) {
  if (OnReadDeviceDataError) OnReadDeviceDataError(errors, operation);
  return operation;
}

void TMsDevice::DoWriteInstanceCustomData(const QDomNode& node) {
  // The handler is given SelectedDevice, so the instance concerned must be selected before the
  // call.
  if (OnWriteCustomDeviceData) OnWriteCustomDeviceData(this, SelectedDevice, node);
}

void TMsDevice::DoReadInstanceCustomData(const QDomNode& node) {
  if (OnReadCustomDeviceData) OnReadCustomDeviceData(this, SelectedDevice, node);
}

TLoadOperation TMsDevice::DoBeforeReadFromFile(const QDomNode& node) {
  // Stands as the answer when no handler is set.
  TLoadOperation operation = loDefault;
  if (BeforeReadDeviceData) BeforeReadDeviceData(this, SelectedDevice, node, operation);
  return operation;
}

void TMsDevice::DoMissingDeviceNode() {
  if (!OnMissingFileDevice) return;
  // Lowered before the handler runs, so that access to undefined data is reported again by
  // CheckPreliminariDato; lowered once more afterwards in case the handler raised it.
  ReadingFromFile = false;
  OnMissingFileDevice(this);
  ReadingFromFile = false;
}
