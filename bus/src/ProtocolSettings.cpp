// Construction, destruction and the settings of the protocol layer.
#include "bus/src/QylMSBusProtocol.h"

namespace {

constexpr uint32_t kMaxRetries = 99;
// This limit and the two below are exclusive, so 599999 ms is the longest connection time-out;
// kMaxRetries itself is allowed.
constexpr uint32_t kConnectionTimeoutLimit = 600000;
constexpr uint32_t kAnswerDelayLimit = 60000;
constexpr uint32_t kBootTimeLimit = 20000;

}  // namespace

TQylMSBusProtocol::TQylMSBusProtocol() { Host.SessionKey = Clock->TickLowByte(); }

// May block: a bus held from a master is first granted back, which waits for an answer.
TQylMSBusProtocol::~TQylMSBusProtocol() { DisconnectFromBus(); }

// Counts all attempts, the first included. 0 is ignored, since ExchangeFrame would then fail
// without sending anything. A value out of range silently leaves the old one.
void TQylMSBusProtocol::SetRetries(uint32_t retries) {
  if (retries >= 1 && retries <= kMaxRetries) Retries = retries;
}
uint32_t TQylMSBusProtocol::GetRetries() { return Retries; }

void TQylMSBusProtocol::SetHostFlag(uint8_t flag) {
  if (!Connected) HostFlag = flag;
}
uint8_t TQylMSBusProtocol::GetHostFlag() { return HostFlag; }

// With 0, JoinBus does not listen for a master at all.
void TQylMSBusProtocol::SetConnectionTimeout(uint32_t ms) {
  if (ms < kConnectionTimeoutLimit) ConnectionTimeout = ms;
}
uint32_t TQylMSBusProtocol::GetConnectionTimeout() { return ConnectionTimeout; }

void TQylMSBusProtocol::SetAnswerDelay(uint32_t ms) {
  if (ms < kAnswerDelayLimit) AnswerDelay = ms;
}
uint32_t TQylMSBusProtocol::GetAnswerDelay() { return AnswerDelay; }

// Each bound is checked against the other, so the order of calls matters: to move the range from
// 1-5 to 8-9, set the maximum first, as a minimum of 8 is refused while the maximum is 5.
void TQylMSBusProtocol::SetMaxSlaveAddress(uint32_t address) {
  if (address <= qyl::wire::kMaxDeviceAddress && address >= MinSlaveAddress) MaxSlaveAddress = address;
}
uint32_t TQylMSBusProtocol::GetMaxSlaveAddress() { return MaxSlaveAddress; }

void TQylMSBusProtocol::SetMinSlaveAddress(uint32_t address) {
  if (address <= qyl::wire::kMaxDeviceAddress && address <= MaxSlaveAddress) MinSlaveAddress = address;
}
uint32_t TQylMSBusProtocol::GetMinSlaveAddress() { return MinSlaveAddress; }

// Address, serial code and session state are left alone, because joining sets them.
void TQylMSBusProtocol::SetHostProperties(const TDeviceProperties* properties) {
  if (!properties) return;
  Host.Client = properties->Client;
  Host.Model = properties->Model;
  Host.VersionLo = properties->VersionLo;
  Host.VersionHi = properties->VersionHi;
  Host.HardwareCode = properties->HardwareCode;
}

void TQylMSBusProtocol::GetHostProperties(TDeviceProperties* properties) {
  if (!properties) return;
  properties->Client = Host.Client;
  properties->Model = Host.Model;
  properties->VersionLo = Host.VersionLo;
  properties->VersionHi = Host.VersionHi;
  properties->HardwareCode = Host.HardwareCode;
}

// While this is on, ExchangeFrame reports success once a frame is sent and reads no answer.
void TQylMSBusProtocol::SetBroadCastMode(bool on) {
  if (!on || State == bsBusHeld) BroadcastMode = on;
}
bool TQylMSBusProtocol::GetBroadCastMode() { return BroadcastMode; }

void TQylMSBusProtocol::SetBootTime(uint32_t ms) {
  if (ms < kBootTimeLimit) BootTime = ms;
}
uint32_t TQylMSBusProtocol::GetBootTime() { return BootTime; }

void TQylMSBusProtocol::SetAutoInsertEchoOnBoot(bool on) { AutoInsertEchoOnBoot = on; }
bool TQylMSBusProtocol::GetAutoInsertEchoOnBoot() { return AutoInsertEchoOnBoot; }

// RunUpgrade falls back on this when its caller passes none. Only the pointer is kept, so the
// object must outlive its use.
void TQylMSBusProtocol::RegisterCallBack(TProgressCallBackCode code, void* object) { CallBack = {code, object}; }

bool TQylMSBusProtocol::GetBootMode() { return BootMode; }
