// Joining and leaving the bus, the device list, reconnecting and the port search that connects.
#include <algorithm>

#include "bus/src/QylMSBusProtocol.h"

using namespace qyl::wire;

namespace {

constexpr uint32_t kGrantSettleMs = 20;
// Every read of the join waits at least this long, so that an answer time-out of 0 never spins.
constexpr int32_t kSchedulerTickMs = 10;

}  // namespace

bool TQylMSBusProtocol::ConnectToBus() {
  ClearLastError();
  if (Connected) DisconnectFromBus();
  if (!OpenPort()) return false;
  if (JoinBus() && BuildDeviceList()) return true;
  const TMsBusErrorCode failure = LastError == beNone ? beNotConnected : LastError;
  DisconnectFromBus();
  LastError = failure;  // the hand-back must not hide why joining failed
  return false;
}

void TQylMSBusProtocol::DisconnectFromBus() {
  BroadcastMode = false;  // the hand-back, and the next join, talk to real addresses
  if (State == bsBusHeld && MasterRecord && MasterRecord->SessionOpen) {
    Current = MasterRecord;
    SendSystemCommand(kSysBusGrant, {Host.Address, LowByte(Host.SerialCode), HighByte(Host.SerialCode)});
  }
  FreeDeviceList();
  MasterRecord = nullptr;
  Current = nullptr;
  Connected = false;
  State = bsIdle;
  ClosePort();
}

bool TQylMSBusProtocol::GetBusConnected() { return IsPortOpen() && Connected; }

bool TQylMSBusProtocol::TakeSilentBus() {
  MasterRecord = nullptr;
  if (ReconnectMode) {
    Connected = false;
    return false;
  }
  State = bsBusHeld;
  Connected = true;
  return true;
}

bool TQylMSBusProtocol::JoinBus() {
  if (!ReconnectMode) {
    FreeDeviceList();
    MasterRecord = nullptr;
  }
  Host.Address = 0;
  Host.SerialCode = 0;
  Host.SessionOpen = 0;
  State = bsIdle;
  Current = &Host;
  if (ConnectionTimeout == 0) return TakeSilentBus();

  const uint64_t start = Clock->NowMs();
  RxLength = 0;
  TxLength = 0;
  PurgeInput();
  bool heard = false;
  while (Clock->NowMs() - start < ConnectionTimeout) {
    uint8_t byte;
    int32_t count = 1;
    if (!ReadBytes(&byte, count, std::max(AnswerTimeout, kSchedulerTickMs))) {
      RxLength = 0;
      continue;
    }
    heard = true;
    GuestReceiveByte(byte);
    if (State == bsBusHeld) {
      Connected = true;
      Clock->SleepMs(kGrantSettleMs);
      return true;
    }
  }
  if (heard) {  // a master that never granted the bus
    Connected = false;
    return false;
  }
  return TakeSilentBus();
}

bool TQylMSBusProtocol::BuildDeviceList() {
  if (State != bsBusHeld || !Connected) {
    SetErrorCode(beNotConnected);
    return false;
  }
  if (MasterRecord) {
    Current = MasterRecord;
    if (!CheckCurrentDevice() || !OpenSession() || !FetchListFromMaster()) return false;
  } else {
    PollAddressRange();
  }
  for (const auto& device : Devices) {
    Current = device.get();
    if (MasterRecord) CheckCurrentDevice();  // the master's list carries no status
    OpenSession();                           // a device that refuses stays listed, session closed
  }
  return !Devices.empty();
}

// Asks the master for its list page by page, each page from the entries received so far; every
// page must bring at least one entry. An entry above the device addresses, or for an address
// already listed, is received but never stored.
bool TQylMSBusProtocol::FetchListFromMaster() {
  int32_t received = 0;
  for (;;) {
    if (!SendSystemCommand(kSysDeviceList, {Host.Address, LowByte(Host.SerialCode), HighByte(Host.SerialCode),
                                            static_cast<uint8_t>(received)})) {
      return false;
    }
    const int32_t length = AnswerDataLength();
    if (length < 1) {
      SetErrorCode(beAnswerIncomplete);
      return false;
    }
    const uint8_t* data = AnswerData();
    const auto total = static_cast<int32_t>(static_cast<int8_t>(data[0]));
    int32_t inPage = 0;
    for (int32_t entry = 1; entry + 3 <= length && received + inPage < total; entry += 3) {
      ++inPage;
      const uint8_t address = data[entry];
      if (address > kMaxDeviceAddress || FindDevice(address)) continue;
      TDeviceProperties* device = AppendDevice();
      device->Address = address;
      device->SerialCode = Word(data[entry + 1], data[entry + 2]);
    }
    received += inPage;
    if (received >= total) return true;
    if (inPage == 0) {  // a page without an entry would repeat for ever
      SetErrorCode(beAnswerIncomplete);
      return false;
    }
  }
}

void TQylMSBusProtocol::PollAddressRange() {
  const int32_t savedTimeout = AnswerTimeout;
  SetAnswerTimeout(static_cast<int32_t>(EnumerationTimeout));
  SingleTry = true;
  for (uint32_t address = MinSlaveAddress; address <= MaxSlaveAddress; ++address) {
    AppendPolledDevice(static_cast<uint8_t>(address));
  }
  SetAnswerTimeout(savedTimeout);
  SingleTry = false;
}

bool TQylMSBusProtocol::ReconnectMasterDevice() {
  if (!GetBusConnected()) return false;
  ClearLastError();
  ReconnectMode = true;
  const bool joined = JoinBus();
  ReconnectMode = false;
  if (!joined) return false;
  Current = MasterRecord;
  const bool masterBack = CheckCurrentDevice() && OpenSession();
  if (masterBack) {
    for (const auto& device : Devices) {
      Current = device.get();
      CheckCurrentDevice();
      OpenSession();
    }
  }
  Current = MasterRecord;
  return masterBack;
}

bool TQylMSBusProtocol::FindPortAndConnect() {
  ClearLastError();
  if (IsPortOpen() || Connected) {
    SetErrorCode(beNotAllowedWhileOpen);
    return false;
  }
  return SearchPorts([this] { return ConnectToBus(); });
}
