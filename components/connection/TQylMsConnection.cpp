#include "connection/TQylMsConnection.h"

#include <algorithm>

#include "bus/QylBusWire.h"
#include "clock/Clock.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"

namespace {

constexpr int kMinBaud = 110;
constexpr int kMaxBaud = 115000;
constexpr int kMaxBusAddress = qyl::wire::kMaxDeviceAddress;
constexpr uint8_t kResetCommand = qyl::wire::kSysReset;
constexpr uint32_t kNmtReset = 1;
constexpr int kResetSettleMs = 2000;  // a reset device is back on the bus after this

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

TQylMsConnection::TQylMsConnection(QObject* owner) : QObject(owner) {}

TQylMsConnection::~TQylMsConnection() {
  if (FMsBusComObject()) DisconnectFromBus();
  UnloadDll();
}

// ---- properties ----

void TQylMsConnection::SetDllName(const QString& name) {
  if (!IsLoaded()) dllName_ = name;
}

void TQylMsConnection::SetBaudRate(int baud) {
  if (!InRange(baud, kMinBaud, kMaxBaud)) return;
  baudRate_ = baud;
  if (Live()) bus_->SetBaudRate(static_cast<uint32_t>(baud));
}

void TQylMsConnection::SetBootBaudRate(int baud) {
  if (!InRange(baud, kMinBaud, kMaxBaud)) return;
  bootBaudRate_ = baud;
  if (Live()) bus_->SetBootBaudRate(static_cast<uint32_t>(baud));
}

void TQylMsConnection::SetPort(int port) {
  if (!InRange(port, 1, 100)) return;
  port_ = port;
  if (!Live()) return;
  bus_->SetPort(static_cast<uint32_t>(port));
  port_ = static_cast<int>(bus_->GetPort());
}

void TQylMsConnection::SetMaxPort(int count) {
  maxPort_ = count;
  if (!Live()) return;
  bus_->SetMaxPort(static_cast<uint32_t>(count));
  maxPort_ = static_cast<int>(bus_->GetMaxPort());
}

void TQylMsConnection::SetAnswerTimeout(int ms) {
  if (ms < 0) return;
  answerTimeout_ = ms;
  if (Live()) bus_->SetAnswerTimeout(ms);
}

void TQylMsConnection::SetAnswerEnumerationTimeout(int ms) {
  if (ms < 0) return;
  answerEnumerationTimeout_ = ms;
  if (Live()) bus_->SetEnumerationTimeout(static_cast<uint32_t>(ms));
}

void TQylMsConnection::SetConnectionTimeout(int ms) {
  if (ms < 0) return;
  connectionTimeout_ = ms;
  if (Live()) bus_->SetConnectionTimeout(static_cast<uint32_t>(ms));
}

void TQylMsConnection::SetMaxAddress(int address) {
  if (!InRange(address, 0, kMaxBusAddress) || !MultiSlave()) return;
  maxAddress_ = address;
  if (Live()) bus_->SetMaxSlaveAddress(static_cast<uint32_t>(address));
}

void TQylMsConnection::SetMinAddress(int address) {
  if (!InRange(address, 0, kMaxBusAddress) || !MultiSlave()) return;
  minAddress_ = address;
  if (Live()) bus_->SetMinSlaveAddress(static_cast<uint32_t>(address));
}

void TQylMsConnection::SetEcho(bool on) {
  echo_ = on;
  if (Live()) bus_->SetEcho(on);
}

void TQylMsConnection::SetBootEcho(bool on) {
  bootEcho_ = on;
  if (Live()) bus_->SetBootEcho(on);
}

void TQylMsConnection::SetBootTime(int ms) {
  if (ms < 0) return;
  bootTime_ = ms;
  if (Live()) bus_->SetBootTime(static_cast<uint32_t>(ms));
}

void TQylMsConnection::SetProtocol(TProtocolType protocol) {
  if (GetBusConnected()) return;
  protocol_ = protocol;
  UnloadDll();
  switch (protocol) {
    case ptQylMultiSlave:
      dllName_ = QStringLiteral("QylMsBus.dll");
      SetMaxAddress(10);
      break;
    case ptQylSerial: dllName_ = QStringLiteral("SerQylDL.dll"); break;
    case ptCanOpen: dllName_.clear(); break;
  }
}

void TQylMsConnection::SetHostType(THostType type) {
  if (!GetBusConnected()) hostType_ = type;
}

// ---- loading ----

QString TQylMsConnection::Text(int id) const {
  QString text = qyl::Text(id);
  if (!text.isEmpty()) return text;
  switch (id) {
    case txLibraryNotFound: return QStringLiteral("Communication dll not found or out of date!");
    case txConnectionCaption: return QStringLiteral("Connection");
    default: return text;
  }
}

void TQylMsConnection::ShowLoadFailure() {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(txLibraryNotFound),
                            Text(txConnectionCaption));
}

bool TQylMsConnection::LoadDll() {
  if (IsLoaded()) return true;
  if (MultiSlave() && !dllName_.isEmpty() &&
      library_.Open(qyl::LibraryFilePath(libraryFolder_, dllName_))) {
    if (ControllaVersioneDll()) bus_ = library_.Create();
    if (bus_) return true;
    library_.Close();
  }
  ShowLoadFailure();
  return false;
}

bool TQylMsConnection::ControllaVersioneDll() {
  if (!library_.Version || !MultiSlave()) return false;
  TFileVersionData version{};
  return library_.Version(&version) != 0 && version.Major >= 4;
}

bool TQylMsConnection::GetDllVersion(TFileVersionData* version) {
  return IsLoaded() && MultiSlave() && version && library_.Version(version) != 0;
}

void TQylMsConnection::UnloadDll() {
  if (!IsLoaded()) return;
  std::lock_guard<std::mutex> guard(unloadLock_);
  if (bus_) library_.Destroy(bus_);
  bus_ = nullptr;
  library_.Close();
}

TQylMSBus* TQylMsConnection::FMsBusComObject() const { return MultiSlave() ? bus_ : nullptr; }

bool TQylMsConnection::Live() const { return IsLoaded() && bus_ && MultiSlave(); }

bool TQylMsConnection::GateB() { return MultiSlave() && GetBusConnected(); }

bool TQylMsConnection::GateA() { return BusAccessEnabled && GateB(); }

bool TQylMsConnection::Online() {
  if (!BusAccessEnabled || !MultiSlave() || !LoadDll()) return false;
  // The order matters: the port count before the port, the highest address before the lowest.
  bus_->SetBaudRate(static_cast<uint32_t>(baudRate_));
  bus_->SetBootBaudRate(static_cast<uint32_t>(bootBaudRate_));
  bus_->SetMaxPort(static_cast<uint32_t>(maxPort_));
  bus_->SetPort(static_cast<uint32_t>(port_));
  bus_->SetAnswerTimeout(answerTimeout_);
  bus_->SetEnumerationTimeout(static_cast<uint32_t>(answerEnumerationTimeout_));
  bus_->SetConnectionTimeout(static_cast<uint32_t>(connectionTimeout_));
  bus_->SetMaxSlaveAddress(static_cast<uint32_t>(maxAddress_));
  bus_->SetMinSlaveAddress(static_cast<uint32_t>(minAddress_));
  bus_->SetEcho(echo_);
  bus_->SetBootEcho(bootEcho_);
  bus_->SetAnswerDelay(0);
  bus_->SetBootTime(static_cast<uint32_t>(bootTime_));
  return true;
}

// ---- bus lifetime ----

bool TQylMsConnection::ConnectToBus() {
  if (!BusAccessEnabled || !LoadDll() || !MultiSlave() || !Online()) return false;
  return bus_->ConnectToBus();
}

void TQylMsConnection::DisconnectFromBus() {
  if (Live()) bus_->DisconnectFromBus();
}

bool TQylMsConnection::GetBusConnected() { return Live() && bus_->GetBusConnected(); }

bool TQylMsConnection::FindPort() {
  if (!BusAccessEnabled || !LoadDll() || !Live() || !bus_->FindPort()) return false;
  port_ = static_cast<int>(bus_->GetPort());
  return true;
}

bool TQylMsConnection::Break() { return MultiSlave() && Online() && bus_->Break(); }

bool TQylMsConnection::EnumerateDevice(int address) {
  return BusAccessEnabled && Live() && bus_->EnumerateDevice(address);
}

bool TQylMsConnection::ChangeEchoMode(bool on) {
  if (!Live() || !bus_->ChangeEchoMode(on)) return false;
  bus_->SetEcho(on);
  echo_ = on;
  return true;
}

bool TQylMsConnection::ChangeBaudRate(int baud) {
  if (!Live() || baud < 0 || !bus_->ChangeBaudRate(static_cast<uint32_t>(baud))) return false;
  baudRate_ = baud;
  return true;
}

// ---- data ----
// The library takes 16-bit indexes, starts and elements and 8-bit rows and columns; a value
// that does not fit is refused here rather than cut.

namespace {
bool Fits16(int value) { return InRange(value, 0, 0xFFFF); }
bool Fits8(int value) { return InRange(value, 0, 0xFF); }
}  // namespace

bool TQylMsConnection::GetData(const void*, int index, uint8_t* buffer, int length, int sub) {
  return GateA() && Fits16(index) &&
         AllMoved(bus_->GetData(static_cast<uint32_t>(index), buffer, length, sub), length);
}

bool TQylMsConnection::SetData(const void*, int index, const uint8_t* data, int length, int sub) {
  return GateA() && Fits16(index) && length >= 0 &&
         AllMoved(bus_->SetData(static_cast<uint32_t>(index), data, static_cast<uint32_t>(length),
                                sub),
                  length);
}

bool TQylMsConnection::GetVector(const void*, int index, uint8_t* buffer, int length, int start,
                                 int count) {
  return GateA() && Fits16(index) && Fits16(start) &&
         AllMoved(bus_->GetVector(static_cast<uint32_t>(index), buffer, length,
                                  static_cast<uint16_t>(start), count),
                  length);
}

bool TQylMsConnection::SetVector(const void*, int index, const uint8_t* data, int length,
                                 int start, int count) {
  return GateA() && Fits16(index) && Fits16(start) && length >= 0 &&
         AllMoved(bus_->SetVector(static_cast<uint32_t>(index), data,
                                  static_cast<uint32_t>(length), static_cast<uint16_t>(start),
                                  count),
                  length);
}

bool TQylMsConnection::GetVectorElement(const void*, int index, uint8_t* buffer, int length,
                                        int element, int sub) {
  return GateA() && Fits16(index) && Fits16(element) &&
         AllMoved(bus_->GetVectorElement(static_cast<uint32_t>(index), buffer, length,
                                         static_cast<uint16_t>(element), sub),
                  length);
}

bool TQylMsConnection::SetVectorElement(const void*, int index, const uint8_t* data, int length,
                                        int element, int sub) {
  return GateA() && Fits16(index) && Fits16(element) && length >= 0 &&
         AllMoved(bus_->SetVectorElement(static_cast<uint32_t>(index), data,
                                         static_cast<uint32_t>(length),
                                         static_cast<uint16_t>(element), sub),
                  length);
}

bool TQylMsConnection::GetMatrixElement(const void*, int index, uint8_t* buffer, int length,
                                        int row, int column, int sub) {
  return GateA() && Fits16(index) && Fits8(row) && Fits8(column) &&
         AllMoved(bus_->GetMatrixElement(static_cast<uint32_t>(index), buffer, length,
                                         static_cast<uint8_t>(row),
                                         static_cast<uint8_t>(column), sub),
                  length);
}

bool TQylMsConnection::SetMatrixElement(const void*, int index, const uint8_t* data, int length,
                                        int row, int column, int sub) {
  return GateA() && Fits16(index) && Fits8(row) && Fits8(column) && length >= 0 &&
         AllMoved(bus_->SetMatrixElement(static_cast<uint32_t>(index), data,
                                         static_cast<uint32_t>(length),
                                         static_cast<uint8_t>(row),
                                         static_cast<uint8_t>(column), sub),
                  length);
}

bool TQylMsConnection::GetMatrixRow(const void*, int index, uint8_t* buffer, int length, int row) {
  return GateA() && Fits16(index) && Fits8(row) &&
         AllMoved(bus_->GetMatrixRow(static_cast<uint32_t>(index), buffer, length,
                                     static_cast<uint8_t>(row)),
                  length);
}

bool TQylMsConnection::SetMatrixRow(const void*, int index, const uint8_t* data, int length,
                                    int row) {
  return GateA() && Fits16(index) && Fits8(row) && length >= 0 &&
         AllMoved(bus_->SetMatrixRow(static_cast<uint32_t>(index), data,
                                     static_cast<uint32_t>(length), static_cast<uint8_t>(row)),
                  length);
}

bool TQylMsConnection::ReadByAddress(const void*, int address, uint8_t* buffer, int length,
                                     int space) {
  return GateA() && address >= 0 && Fits8(length) && Fits8(space) &&
         AllMoved(bus_->ReadByAddress(static_cast<uint32_t>(address), buffer,
                                      static_cast<uint8_t>(length), static_cast<uint8_t>(space)),
                  length);
}

bool TQylMsConnection::WriteByAddress(const void*, int address, const uint8_t* data, int length,
                                      int space) {
  return GateA() && address >= 0 && Fits8(length) && Fits8(space) &&
         AllMoved(bus_->WriteByAddress(static_cast<uint32_t>(address), data,
                                       static_cast<uint8_t>(length), static_cast<uint8_t>(space)),
                  length);
}

// ---- commands ----

bool TQylMsConnection::SendCommand(const void*, uint8_t command, uint8_t* data, int* length,
                                   int maxLength) {
  if (!GateA()) return false;
  const bool answered = bus_->SendCommand(command, data, length, maxLength);
  // The library reports the answer's full size; only maxLength bytes of it were copied.
  if (length && *length > maxLength) *length = std::max(maxLength, 0);
  return answered;
}

bool TQylMsConnection::SendNMTCommand(const void*, uint32_t command) {
  if (!GateA() || command != kNmtReset) return false;
  if (!bus_->SendCommand(kResetCommand, nullptr, nullptr, 0)) return false;
  qyl::CurrentClock().Wait(kResetSettleMs);
  return ResyncCurrentDevice();
}

bool TQylMsConnection::ResyncCurrentDevice() { return GateA() && bus_->ResyncCurrentDevice(); }

bool TQylMsConnection::DeleteCurrentDevice() { return GateA() && bus_->DeleteCurrentDevice(); }

bool TQylMsConnection::StoreChanges() { return GateA() && bus_->StoreChanges(); }

bool TQylMsConnection::ReconnectMasterDevice() {
  return GateA() && bus_->ReconnectMasterDevice();
}

int TQylMsConnection::UpgradeFirmware(const QByteArray& firmware, bool resyncAfter,
                                      TProgressCallBack callback) {
  if (!GateA()) return urNoCurrentDevice;
  bus_->SetAutoInsertEchoOnBoot(AutoInsertEchoOnBoot);
  return bus_->UpgradeFirmwareFromStream(reinterpret_cast<const uint8_t*>(firmware.constData()),
                                         static_cast<uint32_t>(firmware.size()), resyncAfter,
                                         callback.Code, callback.Object);
}

int TQylMsConnection::UpgradeFirmware(const char* text, bool resyncAfter,
                                      TProgressCallBack callback) {
  if (!GateA()) return urNoCurrentDevice;
  bus_->SetAutoInsertEchoOnBoot(AutoInsertEchoOnBoot);
  return bus_->UpgradeFirmware(text, resyncAfter, callback.Code, callback.Object);
}

void TQylMsConnection::RegisterCallBack(TProgressCallBack callback) {
  if (Live()) bus_->RegisterCallBack(callback.Code, callback.Object);
}

// ---- device list ----

uint32_t TQylMsConnection::GetLastError() { return GateB() ? bus_->GetLastError() : 0; }

uint32_t TQylMsConnection::GetConnectError() { return Live() ? bus_->GetLastError() : 0; }

int TQylMsConnection::GetDeviceCount() { return GateB() ? bus_->GetDeviceCount() : 0; }

int TQylMsConnection::GetCurrentDeviceIndex() {
  return GateB() ? bus_->GetCurrentDeviceIndex() : -1;
}

bool TQylMsConnection::SetCurrentDeviceIndex(int index) {
  return GateB() && bus_->SetCurrentDeviceIndex(index);
}

TDeviceProperties* TQylMsConnection::GetCurrentDevice() {
  return GateB() ? bus_->GetCurrentDevice() : nullptr;
}

bool TQylMsConnection::SetCurrentDevice(TDeviceProperties* device) {
  return GateB() && bus_->SetCurrentDevice(device);
}

bool TQylMsConnection::GetBroadCastMode() { return GateB() && bus_->GetBroadCastMode(); }

void TQylMsConnection::SetBroadCastMode(bool on) {
  if (GateB()) bus_->SetBroadCastMode(on);
}
