// The device records: the list, the current device, polling, identifying, resynchronising and
// enumerating single devices, and their device information.
#include "bus/src/QylMSBusProtocol.h"

using namespace qyl::wire;

namespace {

// ReadDeviceInfo reads bytes 0 to 5, so a shorter answer must be refused before any field is set.
constexpr int32_t kDeviceInfoLength = 6;

}  // namespace

// Each record is allocated on its own, so pointers such as Current and MasterRecord stay valid
// when the list grows.
TDeviceProperties* TQylMSBusProtocol::AppendDevice() {
  Devices.push_back(std::make_unique<TDeviceProperties>());
  return Devices.back().get();
}

void TQylMSBusProtocol::FreeDeviceList() {
  // Host is not part of the list and may stay current. Any other selection points into the list
  // and must be cleared before the records are freed.
  if (Current != &Host) Current = nullptr;
  MasterRecord = nullptr;
  Devices.clear();
}

// When two records share an address, the earlier one is found.
TDeviceProperties* TQylMSBusProtocol::FindDevice(uint8_t address) const {
  for (const auto& device : Devices) {
    if (device->Address == address) return device.get();
  }
  return nullptr;
}

// Doubles as the membership test for pointers: null, Host and foreign records all give -1.
int32_t TQylMSBusProtocol::IndexOf(const TDeviceProperties* device) const {
  for (size_t i = 0; i < Devices.size(); ++i) {
    if (Devices[i].get() == device) return static_cast<int32_t>(i);
  }
  return -1;
}

// Status, optional echo byte and (for a poll) the serial code of a poll or identify answer.
bool TQylMSBusProtocol::TakeStatusAnswer(TDeviceProperties& device, bool withSerial) const {
  // A poll answer takes 3 bytes, or 4 when the status announces an echo byte: status, echo byte,
  // two serial code bytes. Every length check comes before the first write to the record, so a
  // short answer leaves it unchanged.
  const int32_t length = AnswerDataLength();
  const uint8_t* data = AnswerData();
  if (length < 1) return false;
  const uint8_t status = data[0];
  int32_t next = 1;
  uint32_t echoMode = emNotReported;
  if (status & kStatusEchoByteFollows) {
    if (length < 2) return false;
    echoMode = (data[1] & kEchoByteNoEcho) ? emNoEcho : emEchoes;
    next = 2;
  }
  if (withSerial) {
    if (length < next + 2) return false;
    device.SerialCode = Word(data[next], data[next + 1]);
  }
  device.BigEndian = (status & kStatusBigEndian) ? 1 : 0;
  device.WideIndex = (status & kStatusWideIndex) ? 1 : 0;
  device.EchoMode = echoMode;
  return true;
}

bool TQylMSBusProtocol::PollAddress(uint8_t address) {
  if (State != bsBusHeld) {
    SetErrorCode(beNotConnected);
    return false;
  }
  // The address alone makes this a poll; CheckCurrentDevice uses the same command with the serial
  // code added.
  return SendRequest(kIdentifyAddress, {address});
}

TDeviceProperties* TQylMSBusProtocol::AppendPolledDevice(uint8_t address) {
  // The answer goes into a local record first, so an address that fails to answer properly adds
  // nothing to the list.
  TDeviceProperties polled{};
  if (!PollAddress(address) || !TakeStatusAnswer(polled, true)) return nullptr;
  polled.Address = address;
  TDeviceProperties* device = AppendDevice();
  *device = polled;
  return device;
}

int32_t TQylMSBusProtocol::GetDeviceCount() {
  return State == bsBusHeld ? static_cast<int32_t>(Devices.size()) : 0;
}

bool TQylMSBusProtocol::SetCurrentDeviceIndex(int32_t index) {
  if (State != bsBusHeld) return false;
  if (index == -1) {
    Current = nullptr;
    return true;
  }
  if (index < 0 || index >= static_cast<int32_t>(Devices.size())) return false;
  Current = Devices[static_cast<size_t>(index)].get();
  return true;
}

int32_t TQylMSBusProtocol::GetCurrentDeviceIndex() { return State == bsBusHeld ? IndexOf(Current) : -1; }

bool TQylMSBusProtocol::SetCurrentDeviceAddress(int32_t address) {
  // Checked before narrowing to a byte, otherwise 256 would select address 0.
  if (State != bsBusHeld || address < 0 || address > kMaxDeviceAddress) return false;
  TDeviceProperties* device = FindDevice(static_cast<uint8_t>(address));
  if (!device) return false;
  Current = device;
  return true;
}

TDeviceProperties* TQylMSBusProtocol::GetCurrentDevice() { return State == bsBusHeld ? Current : nullptr; }

bool TQylMSBusProtocol::SetCurrentDevice(TDeviceProperties* device) {
  if (State != bsBusHeld) return false;
  if (IndexOf(device) >= 0) Current = device;
  // An unknown pointer leaves the selection as it was. The result is also true when the pointer
  // was already current, for example null with nothing selected.
  return Current == device;
}

TDeviceProperties* TQylMSBusProtocol::GetMasterDevice() { return MasterRecord; }

bool TQylMSBusProtocol::DeleteCurrentDevice() {
  if (State != bsBusHeld) {
    SetErrorCode(beNotConnected);
    return false;
  }
  const int32_t index = IndexOf(Current);
  if (index < 0) {
    SetErrorCode(beNoCurrentDevice);
    return false;
  }
  if (Current == MasterRecord) MasterRecord = nullptr;  // never keep a pointer to a freed record
  // Erasing frees the record, so Current dangles until the next line clears it. Nothing is sent to
  // the device.
  Devices.erase(Devices.begin() + index);
  Current = nullptr;
  return true;
}

bool TQylMSBusProtocol::EnumerateDevice(int32_t address) {
  if (address < 0 || address > kMaxDeviceAddress) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  if (State != bsBusHeld || !Connected) {
    if (!OpenPort()) return false;
    if (!JoinBus()) {
      SetErrorCode(beNotConnected);
      return false;
    }
  }
  // Taken after any join, so it holds the selection as the join left it.
  TDeviceProperties* const previous = Current;
  SingleTry = true;
  TDeviceProperties* device = AppendPolledDevice(static_cast<uint8_t>(address));
  SingleTry = false;
  if (!device) {
    Current = previous;
    return false;
  }
  Current = device;
  // A false result here means the device answered the poll but the session did not open; its
  // record was already added and selected.
  return OpenSession();
}

bool TQylMSBusProtocol::CheckCurrentDevice() {
  if (!RequireCurrentDevice(false)) return false;
  const uint16_t serial = Current->SerialCode;
  // The serial code travels low byte first behind the address: 0x1234 as 34 12. The answer
  // refreshes the status flags and echo mode, but not the serial code.
  if (!SendRequest(kIdentifyAddress, {Current->Address, LowByte(serial), HighByte(serial)})) {
    return false;
  }
  if (!TakeStatusAnswer(*Current, false)) {
    SetErrorCode(beAnswerIncomplete);
    return false;
  }
  return true;
}

bool TQylMSBusProtocol::ResyncCurrentDevice() {
  if (!Current) return false;
  SingleTry = true;
  // Polling by address alone reads the serial code afresh, so a changed code is taken over before
  // the session is reopened.
  bool resynced = PollAddress(Current->Address) && TakeStatusAnswer(*Current, true);
  if (resynced) {
    // The old session is marked closed before a new one is opened.
    Current->SessionOpen = 0;
    resynced = OpenSession();
  }
  SingleTry = false;
  return resynced;
}

bool TQylMSBusProtocol::ReadDeviceInfo() {
  if (!SendSystemCommand(kSysDeviceInfo, {})) return false;
  // Extra bytes beyond the sixth are accepted and ignored.
  if (AnswerDataLength() < kDeviceInfoLength) {
    SetErrorCode(beAnswerIncomplete);
    return false;
  }
  const uint8_t* info = AnswerData();
  Current->Client = info[0];
  Current->Model = Word(info[1], info[2]);
  Current->VersionLo = info[3];
  Current->HardwareCode = info[4];
  Current->VersionHi = info[5];
  return true;
}
