// Data item: whole-buffer uploads and downloads, split to the device's frame budget.
#include <algorithm>

#include "bus/QylBusWire.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

namespace {

// Data bytes one frame carries.
constexpr int kDefaultBudget = static_cast<int>(qyl::wire::kMaxDataBlock);
constexpr int kFrameOverhead = 7;

}  // namespace

// Request bytes left for data after the header and the item's index. Codes from 256 on take two
// index bytes, so serialCode_ 256 leaves one data byte fewer than 255.
int TMsBaseData::WriteRoom(int headerBytes) const {
  const int indexBytes = serialCode_ >= 256 ? 2 : 1;
  return static_cast<int>(qyl::wire::kMaxRequestPayload) - headerBytes - indexBytes;
}

int TMsBaseData::FrameBudget() const {
  // Without a device or a positive reported length the default applies. A reported 5 is raised to
  // 1 data byte, and a reported 40 gives 33 if kDefaultBudget allows that many.
  const int reported = device_ ? device_->GetBufferLength() : 0;
  if (reported <= 0) return kDefaultBudget;
  // A reported length sizes requests: keep it between one byte and what a frame can carry.
  return std::clamp(reported - kFrameOverhead, 1, kDefaultBudget);
}

// Transfers compute their addresses from DimX, DimY and dataSize_ alone, so this check keeps them
// inside the buffer: 4 by 3 elements of 2 bytes need exactly 24 bytes.
bool TMsBaseData::BufferFitsShape(const TDataDescriptor& record) const {
  return !record.Buffer.empty() &&
         record.DimX * record.DimY * dataSize_ == static_cast<int>(record.Buffer.size());
}

// Callers check BufferFitsShape first. A failure partway can leave a mix of new and old bytes in
// the buffer, which is why the result has to end up in Loaded.
bool TMsBaseData::Upload(TDataDescriptor& record, int n) {
  uint8_t* buffer = record.Buffer.data();
  const int budget = FrameBudget();
  const int sub = ElementSub();
  const int size = dataSize_;
  switch (DataKind) {
    case dkScalar: return connection_->GetData(this, serialCode_, buffer, n, sub);
    case dkVector: {
      const int count = record.DimX;
      if (n < budget && !SingleElementAccess)
        return connection_->GetVector(this, serialCode_, buffer, n, 0, 0);
      // Blocks never exceed the frame budget, whatever BlockElementAccess asks for.
      const int block = std::min(blockElements_, std::max(budget / size, 1));
      // With a budget of 57, elements of 4 bytes and blockElements_ 20, a block holds 14 elements,
      // and a vector of 30 is read as 14, 14 and 2. A block of one falls through to the element
      // reads below.
      if (block > 1) {
        for (int first = 0; first < count; first += block) {
          const int elements = std::min(block, count - first);
          if (!connection_->GetVector(this, serialCode_, buffer + first * size, elements * size,
                                      first, elements))
            return false;
        }
        return true;
      }
      for (int i = 0; i < count; ++i)
        if (!connection_->GetVectorElement(this, serialCode_, buffer + i * size, size, i, sub))
          return false;
      return true;
    }
    case dkMatrix: {
      const int rowBytes = record.DimX * size;
      for (int r = 0; r < record.DimY; ++r) {
        uint8_t* row = buffer + r * rowBytes;
        // The size is judged per row, so a matrix far larger than the budget can still be read in
        // row requests.
        if (rowBytes < budget && !SingleElementAccess) {
          if (!connection_->GetMatrixRow(this, serialCode_, row, rowBytes, r)) return false;
          continue;
        }
        for (int c = 0; c < record.DimX; ++c)
          if (!connection_->GetMatrixElement(this, serialCode_, row + c * size, size, r, c, sub))
            return false;
      }
      return true;
    }
  }
  return false;
}

bool TMsBaseData::LoadCurrentDeviceData() {
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return false;
  }
  if (!RefreshConnectionObject()) {
    DoError(ceDeviceUnreachable);
    return false;
  }
  if (connection_->Refused()) return false;  // bus work under way: nothing read, no failure
  if (!SelectedIsValid()) {
    DoError(ceNoSelectedDevice);
    return false;
  }
  // The selection is tested again after the bus update and the descriptor fetched only then, so
  // that the bytes land in the record of the instance now selected.
  device_->UpdateSelectedDevice();
  TDataDescriptor* record = GetCurrentDescriptor();
  if (!SelectedIsValid() || !record) {
    DoError(ceNoSelectedDevice);
    return false;
  }
  if (!record->Defined) {
    record->Loaded = false;
    return false;
  }
  if (!BufferFitsShape(*record)) {
    DoError(ceMemoryNotAllocated);
    return false;
  }
  const int n = static_cast<int>(record->Buffer.size());
  const TLoadOperation operation = DoCustomUpload();
  if (operation == loAbort || operation == loSkip) return false;

  record->Loaded = Upload(*record, n);
  if (!record->Loaded) {
    const uint32_t busCode = connection_->GetLastError();
    // Clearing Defined after a refused request makes later loads and downloads pass over this item
    // quietly instead of reporting an error each time.
    if (busCode == beRequestRefused)
      record->Defined = false;
    else
      DoError(ceUploadFailed, busCode);
  }
  DoRefresh(roDataLoaded, n, 0);
  return record->Loaded;
}

bool TMsBaseData::LoadAllData() {
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return false;
  }
  TQylDataList* list = device_->DataList();
  if (!IsCurrentMemoryAllocated() && !AllocateMemory()) return false;
  if (!list) return false;
  // An amAbort found on entry is put back at the end; any other state was set by an outer loop
  // such as InitData, which reads what is left here to learn whether to stop.
  const uint8_t entryState = list->LoadState;
  bool result = false;
  for (int i = 0; i < device_->GetDeviceCount(); ++i) {
    device_->SetSelectedDevice(i);
    TDataDescriptor* record = GetDescriptor(i);
    if (!record) continue;
    if (!record->Defined) {
      record->Loaded = false;
      continue;
    }
    list->LoadState = amLoadAll;
    // The load runs for each defined instance whatever the earlier results were; one success is
    // enough for a true result.
    result |= LoadCurrentDeviceData();
    // LoadState was changed during the load, which asks for a stop: the result is false, though
    // instances loaded before keep their data.
    if (list->LoadState != amLoadAll) {
      if (entryState == amAbort) list->LoadState = amAbort;
      return false;
    }
  }
  if (entryState == amAbort) list->LoadState = amAbort;
  return result;
}

bool TMsBaseData::TransferDown(TDataDescriptor& record) {
  const uint8_t* buffer = record.Buffer.data();
  const int budget = FrameBudget();
  const int sub = ElementSub();
  const int size = dataSize_;
  switch (DataKind) {
    case dkScalar: return connection_->SetData(this, serialCode_, buffer, size, sub);
    case dkVector: {
      const int n = record.DimX * size;
      // A write carries its data in the request, so WriteRoom limits it besides the frame budget;
      // the reads in Upload look at the budget alone.
      if (n <= std::min(budget, WriteRoom(kBlockWriteHeader)) && !SingleElementAccess)
        return connection_->SetVector(this, serialCode_, buffer, n, 0, 0);
      for (int i = 0; i < record.DimX; ++i)
        if (!connection_->SetVectorElement(this, serialCode_, buffer + i * size, size, i, sub))
          return false;
      return true;
    }
    case dkMatrix: {
      const int rowBytes = record.DimX * size;
      for (int r = 0; r < record.DimY; ++r) {
        const uint8_t* row = buffer + r * rowBytes;
        if (rowBytes <= std::min(budget, WriteRoom(kRowWriteHeader)) && !SingleElementAccess) {
          if (!connection_->SetMatrixRow(this, serialCode_, row, rowBytes, r)) return false;
          continue;
        }
        for (int c = 0; c < record.DimX; ++c)
          if (!connection_->SetMatrixElement(this, serialCode_, row + c * size, size, r, c, sub))
            return false;
      }
      return true;
    }
  }
  return false;
}

// True does not prove that bytes went out: read-only items, undefined data, loSkip and a request
// the device refused count as done too.
bool TMsBaseData::Download() {
  if (ReadOnly) return true;
  if (!device_) {
    DoError(ceNoDeviceComponent);
    return false;
  }
  TDataDescriptor* record = GetCurrentDescriptor();
  if (!record) {
    DoError(ceNoSelectedDevice);
    return false;
  }
  if (!record->Defined) return true;
  if (!BufferFitsShape(*record)) {
    DoError(ceMemoryNotAllocated);
    return false;
  }
  const TLoadOperation operation = DoCustomDownload();
  if (operation == loAbort) return false;
  if (operation == loSkip) return true;
  if (!RefreshConnectionObject()) {
    DoError(ceNoConnection);
    return false;
  }
  if (connection_->Refused()) return false;  // bus work under way: nothing sent, no failure
  // Testing the kind here keeps it apart from bus failures; TransferDown would also answer false,
  // and that would be reported as ceWriteFailed.
  if (DataKind != dkScalar && DataKind != dkVector && DataKind != dkMatrix) {
    DoError(ceUnsupportedKind);
    return false;
  }
  // The bytes belong to the selected instance: address it, whatever another item selected since.
  device_->UpdateSelectedDevice();
  if (GetCurrentDescriptor() != record) {
    DoError(ceNoSelectedDevice);
    return false;
  }
  if (TransferDown(*record)) return true;
  const uint32_t busCode = connection_->GetLastError();
  if (busCode == beRequestRefused) {
    record->Defined = false;
    return true;
  }
  DoError(ceWriteFailed, busCode);
  return false;
}

// State 0 sends writes at once, 1 holds them back, and 2 means CommitWrite has held at least one.
// Switching on again keeps a pending 2; switching off sends the selected instance's buffer in one
// Download.
void TMsBaseData::SetDelayedWrite(bool on) {
  if (on) {
    if (DelayedWriteState == 0) DelayedWriteState = 1;
    return;
  }
  if (DelayedWriteState == 2) Download();
  DelayedWriteState = 0;
}
