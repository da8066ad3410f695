/*
 * Selects, opens and searches serial ports, keeps their speed settings, and moves bytes with
 * time-outs and an optional echo check. OpenPort turns the stored name or number into a path and
 * sets up PortHandle, which also takes speed changes and breaks, while reads, writes and the open
 * test go through Line. Most failures return false and leave a code in LastError; the first code
 * stays until ClearLastError, so an operation that wants its own cause clears it first. Port, name
 * and port limit can change only while the port is closed.
 */
#include "bus/src/QylMSBusPhysical.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "bus/src/PortNames.h"

namespace {

constexpr uint32_t kBreakMs = 100;
constexpr uint32_t kMaxPortCount = 255;

}  // namespace

bool TQylMSBusPhysical::IsPortOpen() { return Line->IsOpen(); }

bool TQylMSBusPhysical::SetPort(uint32_t number) {
  if (IsPortOpen()) {
    SetErrorCode(beNotAllowedWhileOpen);
    return false;
  }
  if (number < 1 || number > MaxPort) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  Port = number;
  // OpenPort passes both name and number to PortPathFor, so an old name must not stay beside a
  // newly chosen number.
  PortName.clear();
  return true;
}

uint32_t TQylMSBusPhysical::GetPort() { return Port; }

bool TQylMSBusPhysical::SetPortName(const char* name) {
  if (IsPortOpen()) {
    SetErrorCode(beNotAllowedWhileOpen);
    return false;
  }
  PortName = name ? name : "";
  return true;
}

bool TQylMSBusPhysical::GetPortName(char* buffer, int32_t size) {
  if (!buffer || size <= 0) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  // The size must include the terminating zero: a name of 4 characters needs 5 bytes. Otherwise
  // the caller gets an empty string, not a cut one.
  if (PortName.size() + 1 > static_cast<size_t>(size)) {
    buffer[0] = '\0';
    SetErrorCode(beBufferTooSmall);
    return false;
  }
  std::memcpy(buffer, PortName.c_str(), PortName.size() + 1);
  return true;
}

bool TQylMSBusPhysical::SetMaxPort(uint32_t count) {
  if (IsPortOpen()) {
    SetErrorCode(beNotAllowedWhileOpen);
    return false;
  }
  if (count < 1 || count > kMaxPortCount) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  MaxPort = count;
  return true;
}

uint32_t TQylMSBusPhysical::GetMaxPort() { return MaxPort; }

bool TQylMSBusPhysical::ApplySpeed(uint32_t baud) {
  if (baud >= PortProperties.MaxBaud) {
    SetErrorCode(beBaudRateNotSupported);
    return false;
  }
  if (!PortHandle.SetSpeed(baud)) {
    SetErrorCode(bePortSetupFailed);
    return false;
  }
  return true;
}

bool TQylMSBusPhysical::SetBaudRate(uint32_t baud) {
  if (!IsSpeedInRange(baud)) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  // In boot mode the line runs at the other speed, so the value is only stored; SetBootMode
  // applies it on leaving. If the open port refuses the speed, the old setting stays.
  if (IsPortOpen() && !BootMode && !ApplySpeed(baud)) return false;
  BaudRate = baud;
  return true;
}

uint32_t TQylMSBusPhysical::GetBaudRate() { return BaudRate; }

bool TQylMSBusPhysical::SetBootBaudRate(uint32_t baud) {
  if (!IsSpeedInRange(baud)) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  if (IsPortOpen() && BootMode && !ApplySpeed(baud)) return false;
  BootBaudRate = baud;
  return true;
}

uint32_t TQylMSBusPhysical::GetBootBaudRate() { return BootBaudRate; }

// Read timeouts are applied by each read itself, so changing them on an open port cannot fail.
bool TQylMSBusPhysical::SetAnswerTimeout(int32_t ms) {
  AnswerTimeout = ms;
  return true;
}

int32_t TQylMSBusPhysical::GetAnswerTimeout() { return AnswerTimeout; }

bool TQylMSBusPhysical::SetCharTimeout(uint32_t ms) {
  CharTimeout = ms;
  return true;
}

uint32_t TQylMSBusPhysical::GetCharTimeout() { return CharTimeout; }

void TQylMSBusPhysical::SetEcho(bool on) { Echo = on; }
uint32_t TQylMSBusPhysical::GetEcho() { return Echo ? 1 : 0; }
void TQylMSBusPhysical::SetBootEcho(bool on) { BootEcho = on; }
uint32_t TQylMSBusPhysical::GetBootEcho() { return BootEcho ? 1 : 0; }
void TQylMSBusPhysical::SetEnumerationTimeout(uint32_t ms) { EnumerationTimeout = ms; }
uint32_t TQylMSBusPhysical::GetEnumerationTimeout() { return EnumerationTimeout; }

uint32_t TQylMSBusPhysical::GetLastError() { return LastError; }
void TQylMSBusPhysical::ClearLastError() { LastError = beNone; }

void TQylMSBusPhysical::SetErrorCode(TMsBusErrorCode code) {
  // Keeps the root cause: after a beNoAnswer, the beAnswerIncomplete that ExchangeFrame sets at
  // its end changes nothing.
  if (LastError == beNone) LastError = code;
}

bool TQylMSBusPhysical::OpenPort() {
  if (IsPortOpen()) return true;
  const std::string path = qyl::bus::PortPathFor(PortName, Port);
  ClearLastError();
  if (path.empty() || !PortHandle.Open(path)) {
    SetErrorCode(bePortOpenFailed);
    return false;
  }
  // The limit can only be asked of an open port, so the speed is checked after opening. Each
  // failure from here on closes the handle again.
  PortProperties.MaxBaud = PortHandle.QueryMaxBaud();
  const uint32_t speed = SpeedInForce();
  if (speed > PortProperties.MaxBaud) {
    PortHandle.Close();
    SetErrorCode(beBaudRateNotSupported);
    return false;
  }
  if (!PortHandle.ConfigureRaw8N1(speed)) {
    PortHandle.Close();
    SetErrorCode(bePortSetupFailed);
    return false;
  }
  return true;
}

void TQylMSBusPhysical::ClosePort() { PortHandle.Close(); }

bool TQylMSBusPhysical::WriteBytes(const uint8_t* data, int32_t n, bool echoCheck) {
  if (!IsPortOpen()) {
    SetErrorCode(bePortNotOpen);
    return false;
  }
  if (!echoCheck) {
    if (n > 0 && !Line->Write(data, static_cast<size_t>(n))) {
      SetErrorCode(beWriteFailed);
      return false;
    }
    return true;
  }
  // Each byte must come back before the next one goes out, so a mismatch stops the frame at once.
  // Reading the echoes here also keeps them from being taken for the answer.
  for (int32_t i = 0; i < n; ++i) {
    if (!Line->Write(&data[i], 1)) {
      SetErrorCode(beWriteFailed);
      return false;
    }
    uint8_t echo = 0;
    if (Line->Read(&echo, 1, AnswerTimeout, CharTimeout) != 1) {
      // Silence from the first byte on is told apart from a later stop, because RecoverDevice
      // checks for the device's presence only after beNoAnswer.
      SetErrorCode(i == 0 ? beNoAnswer : beAnswerIncomplete);
      return false;
    }
    if (echo != data[i]) {
      SetErrorCode(beEchoMismatch);
      return false;
    }
  }
  return true;
}

// On entry n is the number of bytes wanted, on return the number received. After a failure the
// buffer may hold the first n bytes. An override of 0 means AnswerTimeout.
bool TQylMSBusPhysical::ReadBytes(uint8_t* buffer, int32_t& n, int32_t overrideMs) {
  if (!IsPortOpen()) {
    n = 0;
    SetErrorCode(bePortNotOpen);
    return false;
  }
  const int32_t wanted = n > 0 ? n : 0;
  const int32_t total = overrideMs != 0 ? overrideMs : AnswerTimeout;
  n = static_cast<int32_t>(Line->Read(buffer, static_cast<size_t>(wanted), total, CharTimeout));
  if (n == wanted) return true;
  SetErrorCode(n == 0 && !EchoInForce() ? beNoAnswer : beAnswerIncomplete);
  return false;
}

void TQylMSBusPhysical::PurgeInput() { Line->DiscardInput(); }

// Opens a closed port and leaves it open. Output still waiting is dropped before the break starts.
bool TQylMSBusPhysical::Break() {
  if (!IsPortOpen() && !OpenPort()) return false;
  PortHandle.DiscardOutput();
  PortHandle.SetBreak(true);
  Clock->SleepMs(kBreakMs);
  PortHandle.SetBreak(false);
  return true;
}

// Uses a line object of its own, so PortHandle and the chosen port stay untouched.
bool TQylMSBusPhysical::ProbePortNumber(uint32_t number) {
  const std::string path = qyl::bus::PortPathForNumber(number);
  qyl::bus::TSerialLine probe;
  return !path.empty() && probe.Open(path);
}

// On success the found port stays selected. A tryPort that fails must leave the port closed, or
// SetPort refuses the next number.
bool TQylMSBusPhysical::SearchPorts(const std::function<bool()>& tryPort) {
  const std::string savedName = PortName;
  const uint32_t savedPort = Port;
  for (uint32_t number = 1; number <= MaxPort; ++number) {
    if (!ProbePortNumber(number)) continue;
    ClearLastError();
    SetPort(number);
    if (tryPort()) return true;
  }
  // Restored directly, since SetPort would clear the name.
  PortName = savedName;
  Port = savedPort;
  return false;
}

bool TQylMSBusPhysical::FindPort() {
  ClearLastError();
  if (IsPortOpen()) {
    SetErrorCode(beNotAllowedWhileOpen);
    return false;
  }
  return SearchPorts([this] {
    if (!OpenPort()) return false;
    uint8_t heard[3];
    int32_t count = sizeof heard;
    // Four answer time-outs for three bytes: 500 ms gives 2000 ms. The product is formed in 64
    // bits and capped, so a large time-out cannot overflow.
    const int64_t window = std::min<int64_t>(4 * int64_t{AnswerTimeout}, INT32_MAX);
    const bool alive = ReadBytes(heard, count, static_cast<int32_t>(window));
    // Closed on success too: FindPort only selects the port, and the caller opens it.
    ClosePort();
    return alive;
  });
}
