#include "ConfigFileLoad.h"

#include "TMsBaseData.h"
#include "TMsDevice.h"

namespace ConfigFile {

TConfigLoad::TConfigLoad(const std::vector<TMsDevice*>& devices) {
  for (TMsDevice* device : devices) {
    if (!device) continue;
    storeUserValue_.emplace_back(device, device->StoreUserValue);
    for (int k = 0; k < device->GetDataCount(); ++k) {
      TMsBaseData* item = device->GetData(k);
      if (!item) continue;
      for (int i = 0; i < device->GetDeviceCount(); ++i)
        if (const TDataDescriptor* record = item->GetDescriptor(i))
          saved_.push_back({item, i, record->Buffer, record->Loaded});
    }
  }
}

TConfigLoad::~TConfigLoad() {
  if (!committed_) Restore();
}

void TConfigLoad::Restore() {
  for (const Saved& entry : saved_) {
    TDataDescriptor* record = entry.item->GetDescriptor(entry.instance);
    // Instances made anew (an offline load) have nothing to go back to.
    if (!record || record->Buffer.size() != entry.buffer.size()) continue;
    record->Buffer = entry.buffer;
    record->Loaded = entry.loaded;
  }
  for (const auto& [device, storeUserValue] : storeUserValue_)
    device->StoreUserValue = storeUserValue;
}

void TConfigLoad::Download(TMsBaseData& item) {
  TMsDevice* device = item.Device();
  if (!device || !downloads_.insert({&item, device->SelectedDevice}).second) return;
  steps_.push_back({device, device->SelectedDevice, &item, {}});
}

void TConfigLoad::Raise(TMsDevice& device, int instance, std::function<void()> event) {
  steps_.push_back({&device, instance, nullptr, std::move(event)});
}

bool TConfigLoad::Commit() {
  committed_ = true;
  for (const Step& step : steps_) {
    step.device->SetSelectedDevice(step.instance);
    if (step.item) {
      if (!step.item->Download()) return false;
    } else {
      step.event();
    }
  }
  return true;
}

}  // namespace ConfigFile
