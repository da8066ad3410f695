/*
 * Owns the device types of an installation and passes their errors, refreshes and write
 * notifications to handlers set from outside. Each device keeps a pointer back to this list, set
 * on adding and cleared on removal. Notifications without a handler are dropped, but an error
 * without one becomes an exception. Bus-wide operations walk the devices in list order.
 */
#include "data/TQylDataList.h"

#include <algorithm>

#include "codepage/CodePage.h"
#include "data/Exception.h"
#include "data/TMsDevice.h"

TQylDataList::TQylDataList(const QString& name) : TDataComponent(name) {}

// Defined here because destroying the owned devices needs the complete TMsDevice type, which the
// header only forward-declares.
TQylDataList::~TQylDataList() = default;

TMsDevice* TQylDataList::GetDevice(int index) const {
  return index >= 0 && index < GetDeviceCount() ? devices_[static_cast<size_t>(index)].get()
                                                : nullptr;
}

TMsDevice* TQylDataList::AddDevice(std::unique_ptr<TMsDevice> device) {
  if (!device) return nullptr;
  device->list_ = this;
  devices_.push_back(std::move(device));
  return devices_.back().get();
}

std::unique_ptr<TMsDevice> TQylDataList::RemoveDevice(TMsDevice* device) {
  const auto found = FindDevice(device);
  if (found == devices_.end()) return nullptr;
  // Ownership moves out first, so erase destroys an empty pointer and not the device.
  std::unique_ptr<TMsDevice> removed = std::move(*found);
  devices_.erase(found);
  removed->list_ = nullptr;
  return removed;
}

void TQylDataList::SetDeviceIndex(TMsDevice* device, int index) {
  const auto found = FindDevice(device);
  if (found == devices_.end()) return;
  std::unique_ptr<TMsDevice> moved = std::move(*found);
  devices_.erase(found);
  // The index counts positions after the removal: moving A in A, B, C to 2 clamps against the two
  // left and gives B, C, A.
  const int at = std::clamp(index, 0, GetDeviceCount());
  devices_.insert(devices_.begin() + at, std::move(moved));
}

std::vector<std::unique_ptr<TMsDevice>>::iterator TQylDataList::FindDevice(
    const TMsDevice* device) {
  return std::find_if(devices_.begin(), devices_.end(),
                      [device](const auto& each) { return each.get() == device; });
}

bool TQylDataList::SetCodePage(int codePage) {
  if (!qyl::IsCodePageAvailable(codePage)) return false;
  codePage_ = codePage;
  return true;
}

void TQylDataList::Change() {
  if (OnChange) OnChange(this);
}

void TQylDataList::SetNeverSaved(bool neverSaved) {
  // The state is derived from the file name, so false changes nothing; only storing a name ends
  // it.
  if (neverSaved) LastFileName.clear();
}

void TQylDataList::DoError(TDataComponent* sender, TMsComponentErrorCode code, uint32_t busCode) {
  if (!ErrorsEnabled) return;
  if (OnError) {
    // LoadState goes by reference, so the handler's choice of abort mode stays in the list after
    // the call.
    OnError(sender, code, busCode, LoadState);
    return;
  }
  RaiseError(sender, code, busCode);
}

void TQylDataList::RaiseError(TDataComponent* sender, TMsComponentErrorCode code, uint32_t busCode) {
  // Set before the throw, so further errors raised while the exception unwinds are ignored by
  // DoError.
  ErrorsEnabled = false;
  throw Exception(QStringLiteral("Component %1 caused an error: code %2.%3")
                      .arg(sender ? sender->Name() : QString())
                      .arg(static_cast<int>(code))
                      .arg(busCode));
}

void TQylDataList::DoRefresh(TDataComponent* sender, TRefreshOperation operation, int param1,
                             int param2) {
  if (OnRefresh) OnRefresh(sender, operation, param1, param2);
}

bool TQylDataList::DoBeforeSetData(TMsBaseData* item) {
  // True means the handler vetoed the write; without a handler the write goes ahead.
  bool abort = false;
  if (BeforeSetData) BeforeSetData(item, abort);
  return abort;
}

void TQylDataList::DoSetData(TMsBaseData* item) {
  if (OnSetData) OnSetData(item);
}

bool TQylDataList::WriteReached(const TMsBaseData* item, const std::function<void()>& write) {
  struct Watch {
    TQylDataList& list;
    // Copied before the handler is replaced below. The destructor puts it back even when the write
    // throws, and nested calls unwind to the outer handler.
    const std::function<void(TMsBaseData*)> previous = list.OnSetData;
    ~Watch() { list.OnSetData = previous; }
  } watch{*this};
  bool reached = false;
  OnSetData = [&](TMsBaseData* data) {
    // Once true it stays true, even if writes of other items follow.
    reached = reached || data == item;
    if (watch.previous) watch.previous(data);
  };
  write();
  return reached;
}

void TQylDataList::DoWriteCustomListData(const QDomNode& node) {
  if (OnWriteCustomListData) OnWriteCustomListData(this, node);
}

void TQylDataList::DoWarningForcedDataLoad(TMsBaseData* item) {
  if (OnWarningLoadFromFile) OnWarningLoadFromFile(item);
}

void TQylDataList::DoLoadProgress(TMsDevice* device, TLoadProgress progress) {
  if (OnLoadProgress) OnLoadProgress(device, progress);
}

void TQylDataList::DisconnectAllDevices() {
  // Device types disconnect before the bus connection itself is closed.
  for (const auto& device : devices_) device->Disconnect();
  if (connection_) connection_->DisconnectFromBus();
}

void TQylDataList::NotifyDeviceDestruction(int busIndex) {
  // The list does not look up which type held the device, so each one gets the bus index.
  for (const auto& device : devices_) device->RealignDeviceIndex(busIndex);
}

// Looks only at instances the device types hold, not at the bus; an instance without a record is
// skipped.
bool TQylDataList::IsDeviceAddressConnected(int address) const {
  for (const auto& device : devices_)
    for (int i = 0; i < device->GetDeviceCount(); ++i) {
      const TDeviceProperties* record = device->GetDeviceInstance(i);
      if (record && record->Address == address) return true;
    }
  return false;
}
