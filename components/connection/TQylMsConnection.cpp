/*
 * Connects the application to the bus library: it keeps the settings, loads the library, and sends
 * every blocking call through OnBus to the worker. Setters store a value and push it through Apply
 * when a bus object is live; Online pushes the stored settings again before connecting. While a
 * call runs, callUnderWay_ keeps this thread off the bus object: new calls are refused, settings
 * are queued, and the connected state comes from a snapshot. Data methods pass GateA, check that
 * values fit the library's narrower types, and work on copies of the caller's buffers.
 */
#include "connection/TQylMsConnection.h"

#include <algorithm>
#include <vector>

#include "bus/QylBusWire.h"
#include "clock/Clock.h"
#include "connection/BusWork.h"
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

// Disconnecting needs the bus object, so it comes before the unload that destroys it.
TQylMsConnection::~TQylMsConnection() {
  if (FMsBusComObject()) DisconnectFromBus();
  UnloadDll();
}

// ---- properties ----

void TQylMsConnection::SetDllName(const QString& name) {
  // A loaded library keeps its name; a new one is taken only after UnloadDll.
  if (!IsLoaded()) dllName_ = name;
}

// A value out of range is ignored and the old one stays. Without a live bus object the new value
// is only stored, and Online hands it over later.
void TQylMsConnection::SetBaudRate(int baud) {
  if (!InRange(baud, kMinBaud, kMaxBaud)) return;
  baudRate_ = baud;
  Apply([this, baud] { bus_->SetBaudRate(static_cast<uint32_t>(baud)); });
}

void TQylMsConnection::SetBootBaudRate(int baud) {
  if (!InRange(baud, kMinBaud, kMaxBaud)) return;
  bootBaudRate_ = baud;
  Apply([this, baud] { bus_->SetBootBaudRate(static_cast<uint32_t>(baud)); });
}

void TQylMsConnection::SetPort(int port) {
  if (!InRange(port, 1, 100)) return;
  port_ = port;
  Apply([this, port] {
    bus_->SetPort(static_cast<uint32_t>(port));
    // The port is read back, so port_ holds what the library settled on, which may differ from the
    // value asked for.
    port_ = static_cast<int>(bus_->GetPort());
  });
}

void TQylMsConnection::SetMaxPort(int count) {
  maxPort_ = count;
  Apply([this, count] {
    bus_->SetMaxPort(static_cast<uint32_t>(count));
    maxPort_ = static_cast<int>(bus_->GetMaxPort());
  });
}

void TQylMsConnection::SetAnswerTimeout(int ms) {
  if (ms < 0) return;
  answerTimeout_ = ms;
  Apply([this, ms] { bus_->SetAnswerTimeout(ms); });
}

void TQylMsConnection::SetAnswerEnumerationTimeout(int ms) {
  if (ms < 0) return;
  answerEnumerationTimeout_ = ms;
  Apply([this, ms] { bus_->SetEnumerationTimeout(static_cast<uint32_t>(ms)); });
}

void TQylMsConnection::SetConnectionTimeout(int ms) {
  if (ms < 0) return;
  connectionTimeout_ = ms;
  Apply([this, ms] { bus_->SetConnectionTimeout(static_cast<uint32_t>(ms)); });
}

// Unlike most settings this one is also ignored, not stored, when MultiSlave() is false, so the
// protocol has to be chosen first.
void TQylMsConnection::SetMaxAddress(int address) {
  if (!InRange(address, 0, kMaxBusAddress) || !MultiSlave()) return;
  maxAddress_ = address;
  Apply([this, address] { bus_->SetMaxSlaveAddress(static_cast<uint32_t>(address)); });
}

void TQylMsConnection::SetMinAddress(int address) {
  if (!InRange(address, 0, kMaxBusAddress) || !MultiSlave()) return;
  minAddress_ = address;
  Apply([this, address] { bus_->SetMinSlaveAddress(static_cast<uint32_t>(address)); });
}

void TQylMsConnection::SetEcho(bool on) {
  echo_ = on;
  Apply([this, on] { bus_->SetEcho(on); });
}

void TQylMsConnection::SetBootEcho(bool on) {
  bootEcho_ = on;
  Apply([this, on] { bus_->SetBootEcho(on); });
}

void TQylMsConnection::SetBootTime(int ms) {
  if (ms < 0) return;
  bootTime_ = ms;
  Apply([this, ms] { bus_->SetBootTime(static_cast<uint32_t>(ms)); });
}

// Ignored while connected. The old library is unloaded before the name changes, because the next
// LoadDll has to open the file of the new protocol rather than find one already loaded.
void TQylMsConnection::SetProtocol(TProtocolType protocol) {
  if (GetBusConnected()) return;
  protocol_ = protocol;
  UnloadDll();
  switch (protocol) {
    case ptQylMultiSlave:
      dllName_ = QStringLiteral("QylMsBus.dll");
      // This comes after protocol_ is set, since SetMaxAddress checks MultiSlave(). It replaces a
      // highest address set earlier.
      SetMaxAddress(10);
      break;
    case ptQylSerial: dllName_ = QStringLiteral("SerQylDL.dll"); break;
    // With an empty name LoadDll fails and shows the load failure message.
    case ptCanOpen: dllName_.clear(); break;
  }
}

void TQylMsConnection::SetHostType(THostType type) {
  if (!GetBusConnected()) hostType_ = type;
}

// ---- loading ----

QString TQylMsConnection::Text(int id) const {
  QString text = qyl::Text(id);
  // The built-in wording serves when the language tables have no entry, so a load failure is never
  // shown as an empty box. Other ids come back empty.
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

// Returns at once when loaded, so callers may use it freely as a precondition. Each failed attempt
// shows the message to the user.
bool TQylMsConnection::LoadDll() {
  if (IsLoaded()) return true;
  if (MultiSlave() && !dllName_.isEmpty() &&
      library_.Open(qyl::LibraryFilePath(libraryFolder_, dllName_))) {
    // The version is checked before an object is created, so a library that is too old is never
    // asked for one.
    if (ControllaVersioneDll()) bus_ = library_.Create();
    if (bus_) return true;
    // Closed again after a failed version check or a null object, so that the next attempt starts
    // from the file instead of taking the module as loaded.
    library_.Close();
  }
  ShowLoadFailure();
  return false;
}

// Needs the exports bound but no bus object. A major version of 3 is refused, 4 and above pass.
bool TQylMsConnection::ControllaVersioneDll() {
  if (!library_.Version || !MultiSlave()) return false;
  TFileVersionData version{};
  return library_.Version(&version) != 0 && version.Major >= 4;
}

bool TQylMsConnection::GetDllVersion(TFileVersionData* version) {
  return IsLoaded() && MultiSlave() && version && library_.Version(version) != 0;
}

void TQylMsConnection::UnloadDll() {
  // Refused while a call runs, since the worker is still inside the library's code.
  if (!IsLoaded() || callUnderWay_) return;
  std::lock_guard<std::mutex> guard(unloadLock_);
  // Destroy is itself an export of the module, so the object goes before the module is closed and
  // the pointer cleared.
  if (bus_) library_.Destroy(bus_);
  bus_ = nullptr;
  library_.Close();
}

TQylMSBus* TQylMsConnection::FMsBusComObject() const { return MultiSlave() ? bus_ : nullptr; }

bool TQylMsConnection::Live() const { return IsLoaded() && bus_ && MultiSlave(); }

// Can be true during a call, because GetBusConnected then answers from the snapshot. Code that
// goes on to touch bus_ therefore checks callUnderWay_ or Refused as well.
bool TQylMsConnection::GateB() { return MultiSlave() && GetBusConnected(); }

// The gate for data and commands: access enabled, no call or bus-work event processing under way,
// and a connected bus. It is tested before OnBus, which uses bus_ without a check.
bool TQylMsConnection::GateA() { return BusAccessEnabled && !Refused() && GateB(); }

// ---- calls on the worker ----

bool TQylMsConnection::Refused() const { return callUnderWay_ || qyl::connection::BusWorkUnderWay(); }

// A setting changed from an event handler or progress callback during a call is queued, as the
// worker is using the bus object then. The queue is run in order when the call ends.
void TQylMsConnection::Apply(std::function<void()> push) {
  if (!Live()) return;
  if (callUnderWay_)
    deferredSettings_.push_back(std::move(push));
  else
    push();
}

template <class Result, class Call>
Result TQylMsConnection::OnBus(Call call) {
  // Callers have checked that bus_ is live and that no call is under way: the flag does not nest,
  // so an inner call would clear it while the outer one still ran.
  Result result{};
  // Taken before the flag is set, while this thread may still ask the library.
  connectedBeforeCall_ = bus_->GetBusConnected();
  callUnderWay_ = true;
  // A destructor does this so that a call that throws also lowers the flag and flushes the
  // settings. The flag goes first, and bus_ is still there for the pushes because UnloadDll
  // refuses during a call.
  struct CallEnd {
    TQylMsConnection& connection;
    ~CallEnd() {
      connection.callUnderWay_ = false;
      for (const auto& push : std::exchange(connection.deferredSettings_, {})) push();
    }
  } end{*this};
  worker_.Run([&] { result = call(); });
  return result;
}

// The worker fills a copy, because the application's thread processes events meanwhile and could
// touch the caller's buffer. The copy starts with the buffer's contents, so if the library writes
// 2 of 4 bytes the other 2 come back unchanged. If the call throws, the buffer is left as it was.
int32_t TQylMsConnection::ReadOnBus(uint8_t* buffer, int length, const std::function<int32_t(uint8_t*)>& call) {
  if (!buffer || length <= 0) return OnBus<int32_t>([&] { return call(buffer); });
  std::vector<uint8_t> copy(buffer, buffer + length);
  const int32_t moved = OnBus<int32_t>([&] { return call(copy.data()); });
  std::copy(copy.begin(), copy.end(), buffer);
  return moved;
}

// The bytes are copied first, so an event handler that changes the caller's data during the call
// does not alter what is sent. Null or empty data goes to the library as it is.
int32_t TQylMsConnection::WriteOnBus(const uint8_t* data, int length,
                                     const std::function<int32_t(const uint8_t*)>& call) {
  if (!data || length <= 0) return OnBus<int32_t>([&] { return call(data); });
  const std::vector<uint8_t> copy(data, data + length);
  return OnBus<int32_t>([&] { return call(copy.data()); });
}

// Has the library's callback signature and gets the relay as its object. The library calls it on
// the worker, and the target runs on the thread waiting in Run, where it may use windows and the
// data model.
bool TQylMsConnection::TCallBackRelay::Relay(void* relay, int32_t phase, int32_t value) {
  const auto* self = static_cast<const TCallBackRelay*>(relay);
  return self->worker->OnWaitingThread(
      [self, phase, value] { return self->target.Code(self->target.Object, phase, value); });
}

int TQylMsConnection::UpgradeOnBus(TProgressCallBack callback,
                                   const std::function<int(TProgressCallBackCode, void*)>& upgrade) {
  bus_->SetAutoInsertEchoOnBoot(AutoInsertEchoOnBoot);
  // The relay can live on the stack because OnBus returns only when the upgrade is over.
  TCallBackRelay relay{&worker_, callback};
  // Without a callback of its own the library calls the registered one.
  return OnBus<int>([&] {
    return callback.Code ? upgrade(&TCallBackRelay::Relay, &relay) : upgrade(nullptr, nullptr);
  });
}

// Returns false at once, without waiting, when bus work is already under way. Otherwise the wait
// runs like a bus call, so events are processed and other calls are refused meanwhile.
bool TQylMsConnection::WaitDuringBusWork(uint32_t ms) {
  if (Refused()) return false;
  const auto wait = [ms] { qyl::CurrentClock().Wait(ms); };
  if (!Live()) {
    // Without a live bus object OnBus cannot be used, since it first asks bus_ for the connected
    // state.
    worker_.Run(wait);
    return true;
  }
  return OnBus<bool>([&] {
    wait();
    return true;
  });
}

// Loads the library if needed and pushes every stored setting, which is how values set before
// loading reach it. The calls run directly on this thread, as Refused has ruled out a call on the
// worker.
bool TQylMsConnection::Online() {
  if (Refused() || !BusAccessEnabled || !MultiSlave() || !LoadDll()) return false;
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
  // Online would load the library too; loading it first ends the chain on failure, so the message
  // appears once.
  if (Refused() || !BusAccessEnabled || !LoadDll() || !MultiSlave() || !Online()) return false;
  return OnBus<bool>([this] { return bus_->ConnectToBus(); });
}

void TQylMsConnection::DisconnectFromBus() {
  if (Live() && !Refused()) OnBus<bool>([this] {
      bus_->DisconnectFromBus();
      return true;
    });
}

// During a call this is the state from before it: while ConnectToBus runs it still reads false,
// and the new state shows once the call has returned.
bool TQylMsConnection::GetBusConnected() {
  if (!Live()) return false;
  return callUnderWay_ ? connectedBeforeCall_ : bus_->GetBusConnected();
}

bool TQylMsConnection::FindPort() {
  if (Refused() || !BusAccessEnabled || !LoadDll() || !Live() || !OnBus<bool>([this] { return bus_->FindPort(); }))
    return false;
  // The found port replaces the stored one, so a later Online pushes it instead of the old number.
  port_ = static_cast<int>(bus_->GetPort());
  return true;
}

// Goes through Online, so the library is loaded and the stored settings are pushed before the
// break; a refused call ends there as well.
bool TQylMsConnection::Break() {
  return MultiSlave() && Online() && OnBus<bool>([this] { return bus_->Break(); });
}

bool TQylMsConnection::EnumerateDevice(int address) {
  return BusAccessEnabled && Live() && !Refused() && OnBus<bool>([this, address] { return bus_->EnumerateDevice(address); });
}

// The stored mode follows only a successful change, so the next Online pushes the mode really in
// force.
bool TQylMsConnection::ChangeEchoMode(bool on) {
  if (!Live() || Refused() || !OnBus<bool>([this, on] { return bus_->ChangeEchoMode(on); })) return false;
  bus_->SetEcho(on);
  echo_ = on;
  return true;
}

bool TQylMsConnection::ChangeBaudRate(int baud) {
  if (!Live() || Refused() || baud < 0 ||
      !OnBus<bool>([this, baud] { return bus_->ChangeBaudRate(static_cast<uint32_t>(baud)); }))
    return false;
  // Stored only after success; a failed change leaves the old rate for the next Online.
  baudRate_ = baud;
  return true;
}

// ---- data ----
// The library takes 16-bit indexes, starts and elements and 8-bit rows and columns; a value
// that does not fit is refused here rather than cut.

namespace {
// 65535 passes; 65536 is refused, as the cast to 16 bits would turn it into 0 and address another
// item.
bool Fits16(int value) { return InRange(value, 0, 0xFFFF); }
bool Fits8(int value) { return InRange(value, 0, 0xFF); }
}  // namespace

// The first argument is not used. AllMoved compares the count the library reports with length, so
// a short transfer returns false even though the bytes that did arrive are already in the buffer.
bool TQylMsConnection::GetData(const void*, int index, uint8_t* buffer, int length, int sub) {
  return GateA() && Fits16(index) &&
         AllMoved(ReadOnBus(buffer, length,
                            [&](uint8_t* into) { return bus_->GetData(static_cast<uint32_t>(index), into, length, sub); }),
                  length);
}

// A negative length is refused here because it is cast to unsigned: -1 would become 4294967295.
// The reading methods pass length on signed.
bool TQylMsConnection::SetData(const void*, int index, const uint8_t* data, int length, int sub) {
  return GateA() && Fits16(index) && length >= 0 &&
         AllMoved(WriteOnBus(data, length,
                             [&](const uint8_t* from) {
                               return bus_->SetData(static_cast<uint32_t>(index), from, static_cast<uint32_t>(length), sub);
                             }),
                  length);
}

// Only index and start are narrowed and so checked; count goes to the library unchanged.
bool TQylMsConnection::GetVector(const void*, int index, uint8_t* buffer, int length, int start,
                                 int count) {
  return GateA() && Fits16(index) && Fits16(start) &&
         AllMoved(ReadOnBus(buffer, length,
                            [&](uint8_t* into) {
                              return bus_->GetVector(static_cast<uint32_t>(index), into, length,
                                                     static_cast<uint16_t>(start), count);
                            }),
                  length);
}

bool TQylMsConnection::SetVector(const void*, int index, const uint8_t* data, int length,
                                 int start, int count) {
  return GateA() && Fits16(index) && Fits16(start) && length >= 0 &&
         AllMoved(WriteOnBus(data, length,
                             [&](const uint8_t* from) {
                               return bus_->SetVector(static_cast<uint32_t>(index), from,
                                                      static_cast<uint32_t>(length), static_cast<uint16_t>(start),
                                                      count);
                             }),
                  length);
}

bool TQylMsConnection::GetVectorElement(const void*, int index, uint8_t* buffer, int length,
                                        int element, int sub) {
  return GateA() && Fits16(index) && Fits16(element) &&
         AllMoved(ReadOnBus(buffer, length,
                            [&](uint8_t* into) {
                              return bus_->GetVectorElement(static_cast<uint32_t>(index), into, length,
                                                            static_cast<uint16_t>(element), sub);
                            }),
                  length);
}

bool TQylMsConnection::SetVectorElement(const void*, int index, const uint8_t* data, int length,
                                        int element, int sub) {
  return GateA() && Fits16(index) && Fits16(element) && length >= 0 &&
         AllMoved(WriteOnBus(data, length,
                             [&](const uint8_t* from) {
                               return bus_->SetVectorElement(static_cast<uint32_t>(index), from,
                                                             static_cast<uint32_t>(length),
                                                             static_cast<uint16_t>(element), sub);
                             }),
                  length);
}

// Row and column are cast to 8 bits, so 255 is the highest of each; a row of 256 would otherwise
// select row 0.
bool TQylMsConnection::GetMatrixElement(const void*, int index, uint8_t* buffer, int length,
                                        int row, int column, int sub) {
  return GateA() && Fits16(index) && Fits8(row) && Fits8(column) &&
         AllMoved(ReadOnBus(buffer, length,
                            [&](uint8_t* into) {
                              return bus_->GetMatrixElement(static_cast<uint32_t>(index), into, length,
                                                            static_cast<uint8_t>(row), static_cast<uint8_t>(column),
                                                            sub);
                            }),
                  length);
}

bool TQylMsConnection::SetMatrixElement(const void*, int index, const uint8_t* data, int length,
                                        int row, int column, int sub) {
  return GateA() && Fits16(index) && Fits8(row) && Fits8(column) && length >= 0 &&
         AllMoved(WriteOnBus(data, length,
                             [&](const uint8_t* from) {
                               return bus_->SetMatrixElement(static_cast<uint32_t>(index), from,
                                                             static_cast<uint32_t>(length), static_cast<uint8_t>(row),
                                                             static_cast<uint8_t>(column), sub);
                             }),
                  length);
}

bool TQylMsConnection::GetMatrixRow(const void*, int index, uint8_t* buffer, int length, int row) {
  return GateA() && Fits16(index) && Fits8(row) &&
         AllMoved(ReadOnBus(buffer, length,
                            [&](uint8_t* into) {
                              return bus_->GetMatrixRow(static_cast<uint32_t>(index), into, length,
                                                        static_cast<uint8_t>(row));
                            }),
                  length);
}

bool TQylMsConnection::SetMatrixRow(const void*, int index, const uint8_t* data, int length,
                                    int row) {
  return GateA() && Fits16(index) && Fits8(row) && length >= 0 &&
         AllMoved(WriteOnBus(data, length,
                             [&](const uint8_t* from) {
                               return bus_->SetMatrixRow(static_cast<uint32_t>(index), from,
                                                         static_cast<uint32_t>(length), static_cast<uint8_t>(row));
                             }),
                  length);
}

// One call moves at most 255 bytes, because the library takes the length in 8 bits: 300 would be
// cut to 44. Longer blocks have to be split by the caller.
bool TQylMsConnection::ReadByAddress(const void*, int address, uint8_t* buffer, int length,
                                     int space) {
  return GateA() && address >= 0 && Fits8(length) && Fits8(space) &&
         AllMoved(ReadOnBus(buffer, length,
                            [&](uint8_t* into) {
                              return bus_->ReadByAddress(static_cast<uint32_t>(address), into,
                                                         static_cast<uint8_t>(length), static_cast<uint8_t>(space));
                            }),
                  length);
}

bool TQylMsConnection::WriteByAddress(const void*, int address, const uint8_t* data, int length,
                                      int space) {
  return GateA() && address >= 0 && Fits8(length) && Fits8(space) &&
         AllMoved(WriteOnBus(data, length,
                             [&](const uint8_t* from) {
                               return bus_->WriteByAddress(static_cast<uint32_t>(address), from,
                                                           static_cast<uint8_t>(length), static_cast<uint8_t>(space));
                             }),
                  length);
}

// ---- commands ----

bool TQylMsConnection::SendCommand(const void*, uint8_t command, uint8_t* data, int* length,
                                   int maxLength) {
  if (!GateA()) return false;
  // The worker writes to this local count, and the caller's is updated only after the call.
  int moved = length ? *length : 0;
  bool answered = false;
  // The buffer holds the request going out and the answer coming back.
  ReadOnBus(data, std::max(maxLength, moved), [&](uint8_t* buffer) {
    // The answer flag travels through a captured variable, since ReadOnBus returns a byte count.
    // The copy is as long as the larger of request and maxLength: a 6-byte request with room for a
    // 4-byte answer still goes out whole.
    answered = bus_->SendCommand(command, buffer, length ? &moved : nullptr, maxLength);
    return 0;
  });
  // An answer reported as 12 bytes with a maxLength of 8 gives 8, so the caller never reads past
  // what was copied.
  if (length) *length = moved;
  // The library reports the answer's full size; only maxLength bytes of it were copied.
  if (length && *length > maxLength) *length = std::max(maxLength, 0);
  return answered;
}

// Supports the reset alone and returns false for other commands. After the reset it waits 2000 ms
// for the device to return, then resynchronises; the result is that of the resynchronisation,
// which tests the gate again.
bool TQylMsConnection::SendNMTCommand(const void* caller, uint32_t command) {
  if (!GateA() || command != kNmtReset) return false;
  if (!SendCommand(caller, kResetCommand, nullptr, nullptr, 0)) return false;
  WaitDuringBusWork(kResetSettleMs);
  return ResyncCurrentDevice();
}

bool TQylMsConnection::ResyncCurrentDevice() {
  return GateA() && OnBus<bool>([this] { return bus_->ResyncCurrentDevice(); });
}

// Runs directly on this thread; GateA has made sure that no call is using the library.
bool TQylMsConnection::DeleteCurrentDevice() { return GateA() && bus_->DeleteCurrentDevice(); }

bool TQylMsConnection::StoreChanges() { return GateA() && OnBus<bool>([this] { return bus_->StoreChanges(); }); }

bool TQylMsConnection::ReconnectMasterDevice() {
  return GateA() && OnBus<bool>([this] { return bus_->ReconnectMasterDevice(); });
}

// A closed gate gives urNoCurrentDevice, whatever the cause. The firmware is not copied, so the
// array must stay unchanged until this returns, also in event handlers and in the callback.
int TQylMsConnection::UpgradeFirmware(const QByteArray& firmware, bool resyncAfter,
                                      TProgressCallBack callback) {
  if (!GateA()) return urNoCurrentDevice;
  return UpgradeOnBus(callback, [&](TProgressCallBackCode code, void* object) {
    return bus_->UpgradeFirmwareFromStream(reinterpret_cast<const uint8_t*>(firmware.constData()),
                                           static_cast<uint32_t>(firmware.size()), resyncAfter, code, object);
  });
}

int TQylMsConnection::UpgradeFirmware(const char* text, bool resyncAfter,
                                      TProgressCallBack callback) {
  if (!GateA()) return urNoCurrentDevice;
  return UpgradeOnBus(callback, [&](TProgressCallBackCode code, void* object) {
    return bus_->UpgradeFirmware(text, resyncAfter, code, object);
  });
}

void TQylMsConnection::RegisterCallBack(TProgressCallBack callback) {
  Apply([this, callback] {
    // The library keeps this address after the call, so the relay is a member and not a local. It
    // is set inside the push so that a running call does not see its callback change. Without a
    // live bus object nothing is registered.
    registered_ = {&worker_, callback};
    if (callback.Code)
      bus_->RegisterCallBack(&TCallBackRelay::Relay, &registered_);
    else
      bus_->RegisterCallBack(nullptr, nullptr);
  });
}

// ---- device list ----
// While a call is under way the library belongs to the worker: the list reads as empty and
// stays as it is.

uint32_t TQylMsConnection::GetLastError() { return GateB() && !callUnderWay_ ? bus_->GetLastError() : 0; }

// Needs a loaded library but no connection, so the reason for a failed ConnectToBus can be read;
// GetLastError returns 0 in that state.
uint32_t TQylMsConnection::GetConnectError() { return Live() && !callUnderWay_ ? bus_->GetLastError() : 0; }

int TQylMsConnection::GetDeviceCount() { return GateB() && !callUnderWay_ ? bus_->GetDeviceCount() : 0; }

// -1 stands for no answer, because 0 could be a real index.
int TQylMsConnection::GetCurrentDeviceIndex() {
  return GateB() && !callUnderWay_ ? bus_->GetCurrentDeviceIndex() : -1;
}

// Stricter than the getters: Refused also covers events processed as bus work outside a call, so a
// handler cannot switch the current device under the work in progress.
bool TQylMsConnection::SetCurrentDeviceIndex(int index) {
  return GateB() && !Refused() && bus_->SetCurrentDeviceIndex(index);
}

TDeviceProperties* TQylMsConnection::GetCurrentDevice() {
  return GateB() && !callUnderWay_ ? bus_->GetCurrentDevice() : nullptr;
}

bool TQylMsConnection::SetCurrentDevice(TDeviceProperties* device) {
  return GateB() && !Refused() && bus_->SetCurrentDevice(device);
}

bool TQylMsConnection::GetBroadCastMode() { return GateB() && !callUnderWay_ && bus_->GetBroadCastMode(); }

// A change that comes during bus work is dropped, not queued as the settings in Apply are.
void TQylMsConnection::SetBroadCastMode(bool on) {
  if (GateB() && !Refused()) bus_->SetBroadCastMode(on);
}
