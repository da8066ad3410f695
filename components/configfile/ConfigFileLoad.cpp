/*
 * Keeps a snapshot of the model and a queue of steps, and ends in one of two ways: Commit replays
 * the queue against the devices, or the destructor writes the snapshot back. The set downloads_
 * ties the two sources of writes together: Download and ChangedByHandlers both enter their item
 * and instance there, so a pair gets one step at most.
 */
#include "configfile/ConfigFileLoad.h"

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

namespace qyl::configfile {

TConfigLoad::TConfigLoad(const std::vector<TMsDevice*>& devices) {
  for (TMsDevice* device : devices) {
    if (!device) continue;
    // The flags are saved before ReadingFromFile is raised below; the other way round EndReading
    // would put back true.
    devices_.push_back({device, device->StoreUserValue, device->DataLoaded, device->ReadingFromFile,
                        device->SelectedDevice});
    device->ReadingFromFile = true;
    for (int k = 0; k < device->GetDataCount(); ++k) {
      TMsBaseData* item = device->GetData(k);
      if (!item) continue;
      // One copy is kept per item and instance, so 3 items on 2 instances give up to 6 entries.
      for (int i = 0; i < device->GetDeviceCount(); ++i)
        if (const TDataDescriptor* record = item->GetDescriptor(i))
          buffers_.push_back({item, i, record->Buffer, record->Loaded});
    }
  }
}

TConfigLoad::~TConfigLoad() {
  EndReading();
  if (!committed_) Restore();
}

void TConfigLoad::EndReading() {
  // Acts once: after Commit the destructor's call does nothing and leaves alone a flag set since.
  if (!reading_) return;
  reading_ = false;
  for (const SavedDevice& saved : devices_) saved.device->ReadingFromFile = saved.readingFromFile;
}

void TConfigLoad::Restore() {
  for (const SavedBuffer& saved : buffers_) {
    TDataDescriptor* record = saved.item->GetDescriptor(saved.instance);
    // Instances made anew (an offline load) have nothing to go back to.
    if (!record || record->Buffer.size() != saved.buffer.size()) continue;
    record->Buffer = saved.buffer;
    record->Loaded = saved.loaded;
  }
  for (const SavedDevice& saved : devices_) {
    saved.device->StoreUserValue = saved.storeUserValue;
    saved.device->DataLoaded = saved.dataLoaded;
    // The next access selects it on the bus; instances made anew keep the load's selection.
    if (saved.selected < saved.device->GetDeviceCount()) saved.device->SelectedDevice = saved.selected;
  }
}

std::vector<TConfigLoad::Step> TConfigLoad::ChangedByHandlers() {
  std::vector<Step> changed;
  for (const SavedBuffer& saved : buffers_) {
    TMsDevice* device = saved.item->Device();
    const TDataDescriptor* record = saved.item->GetDescriptor(saved.instance);
    // The insert stands last so that a pair is entered only when a step is made for it. It fails
    // for a pair that Download has queued, which keeps its place in steps_.
    if (!device || device->VirtualDevices || !record || record->Buffer == saved.buffer ||
        !downloads_.insert({saved.item, saved.instance}).second)
      continue;
    changed.push_back({device, saved.instance, saved.item, {}});
  }
  return changed;
}

void TConfigLoad::Download(TMsBaseData& item) {
  TMsDevice* device = item.Device();
  // The key uses the instance selected at this moment; no bytes are copied, just the item and
  // instance.
  if (!device || !downloads_.insert({&item, device->SelectedDevice}).second) return;
  steps_.push_back({device, device->SelectedDevice, &item, {}});
}

void TConfigLoad::Raise(TMsDevice& device, int instance, std::function<void()> event) {
  steps_.push_back({&device, instance, nullptr, std::move(event)});
}

bool TConfigLoad::Commit() {
  // Set before the first write, so a failed download is not followed by a restore that would make
  // the model differ from devices already written.
  committed_ = true;
  EndReading();
  std::vector<Step> steps = ChangedByHandlers();
  steps.insert(steps.end(), steps_.begin(), steps_.end());
  TMsDevice* writing = nullptr;  // the type whose writes are under way
  for (const Step& step : steps) {
    // A run lasts while the device stays the same: steps for A, A, B report begin and done for A,
    // then for B. If A came up again, it would start a new run.
    if (step.device != writing) {
      ReportProgress(writing, lpWritesDone);
      writing = step.device;
      ReportProgress(writing, lpWritesBegin);
    }
    // Selected anew for every step, since the step before may have left another instance selected.
    step.device->SetSelectedDevice(step.instance);
    if (step.item) {
      if (!step.item->Download()) {
        ReportProgress(writing, lpWritesFailed);
        return false;
      }
    } else {
      step.event();
    }
  }
  ReportProgress(writing, lpWritesDone);
  return true;
}

void TConfigLoad::ReportProgress(TMsDevice* device, TLoadProgress progress) {
  // A null device is accepted, which covers Commit's first change of device and a load without
  // steps.
  if (device && device->DataList()) device->DataList()->DoLoadProgress(device, progress);
}

}  // namespace qyl::configfile
