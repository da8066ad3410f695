// One request and its answer: attempts, echo check, answer codes, busy waits and recovery; the
// session opening and the precondition of every request to a device.
#include <algorithm>
#include <cstring>

#include "QylMSBusProtocol.h"

using namespace qylwire;

namespace {

// Bytes read at most while waiting for a garbled or unwanted answer to end.
constexpr int kMaxDiscardedBytes = 2 * kAnswerFrameCapacity;

}  // namespace

bool TQylMSBusProtocol::SendRequest(uint8_t address, const TPayload& payload) {
  // A payload too long for the length byte still gives a length BeginRequest refuses.
  const auto length = static_cast<int32_t>(std::min<size_t>(payload.size() + 2, kMaxLengthByte + 1));
  BeginRequest(address, length);
  for (uint8_t byte : payload) PutByte(byte);
  PutChecksum();
  return ExchangeFrame();
}

void TQylMSBusProtocol::DiscardUntilSilent() {
  uint8_t byte;
  for (int i = 0; i < kMaxDiscardedBytes && PortHandle.Read(&byte, 1, AnswerTimeout, CharTimeout) == 1; ++i) {
  }
}

// Reads one answer byte by byte; true when a whole answer with a correct checksum is in RxFrame.
bool TQylMSBusProtocol::ReadAnswer() {
  RxLength = 0;
  EscapePending = false;
  while (RxLength == 0 || RxLength < RxFrame[0]) {
    uint8_t byte;
    int32_t count = 1;
    if (!ReadBytes(&byte, count, 0)) return false;
    if (!ReceiveByte(byte)) {
      SetErrorCode(beAnswerIncomplete);  // bad escape sequence
      DiscardUntilSilent();
      return false;
    }
    if (RxLength == 1 && RxFrame[0] < 3) {
      SetErrorCode(beFrameTooShort);  // no answer is shorter than length, code and checksum
      DiscardUntilSilent();
      return false;
    }
  }
  if (Sum8(RxFrame, static_cast<size_t>(RxLength)) != 0) {
    SetErrorCode(beChecksumError);
    return false;
  }
  return true;
}

bool TQylMSBusProtocol::ExchangeFrame() {
  if (TxOverflow) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  if (TxLength < 3) {
    SetErrorCode(beFrameTooShort);
    return false;
  }
  // Attempts send this copy: a recovery builds frames of its own in TxFrame.
  uint8_t request[kRequestFrameCapacity];
  const int32_t requestLength = TxLength;
  std::memcpy(request, TxFrame, static_cast<size_t>(requestLength));

  bool echoExpected = EchoInForce();
  if (Current && Current->EchoMode == emEchoes) echoExpected = true;
  if (Current && Current->EchoMode == emNoEcho) echoExpected = false;
  const uint32_t attempts = (SingleTry || TransferActive) ? 1 : Retries;

  uint8_t line[2 * kRequestFrameCapacity];  // every byte escaped at worst
  for (uint32_t attempt = 0; attempt < attempts; ++attempt) {
    const int32_t lineLength = EncodeFrame(request, requestLength, line);  // the key may have moved
    if (lineLength == 0) {
      SetErrorCode(beFrameTooShort);
      return false;
    }
    if (attempt > 0) Clock->SleepMs(RetryDelay);
    ClearLastError();
    PurgeInput();
    if (!WriteBytes(line, 1, false)) continue;
    if (!WriteBytes(line + 1, lineLength - 1, echoExpected && Scrambling)) {
      if (!RecoverDevice()) return false;
      continue;
    }
    RxLength = 0;
    EscapePending = false;
    if (BroadcastMode) return true;
    if (!ReadAnswer()) {
      if (!RecoverDevice()) return false;
      continue;
    }
    if (Scrambling && Current) Current->SessionKey = AdvanceSessionKey(Current->SessionKey, RxFrame[RxLength - 1]);
    switch (RxFrame[1]) {
      case kAnswerAccepted:
        return true;
      case kAnswerRefused:
        SetErrorCode(beRequestRefused);
        return false;
      case kAnswerCode147:
        SetErrorCode(beAnswerCode147);
        return false;
      case kAnswerCode215:
        SetErrorCode(beAnswerCode215);
        return false;
      case kAnswerBusy:
        Clock->SleepMs(BusyWait);
        SetErrorCode(beDeviceBusy);
        break;
      default:
        SetErrorCode(beUnknownAnswerCode);
        break;
    }
    DiscardUntilSilent();
  }
  SetErrorCode(beAnswerIncomplete);
  return false;
}

bool TQylMSBusProtocol::OpenSession() {
  if (!RequireCurrentDevice(false)) return false;
  TDeviceProperties& device = *Current;
  device.SessionOpen = 0;
  const uint8_t nonce = Clock->TickLowByte();
  device.SessionKey = nonce;
  if (SendRequest(kSessionAddress, {device.Address, nonce})) {
    device.SessionKey = DeriveSessionKey(nonce, device.SerialCode);
    device.SessionOpen = 1;
    if (ReadDeviceInfo()) return true;
  }
  device.SessionOpen = 0;
  return false;
}

bool TQylMSBusProtocol::RecoverDevice() {
  if (SingleTry || TransferActive) return false;
  SingleTry = true;
  PurgeInput();
  // A silent device is first asked whether it is still there at all.
  const bool recovered = (LastError != beNoAnswer || CheckCurrentDevice()) && OpenSession();
  SingleTry = false;
  return recovered;
}

bool TQylMSBusProtocol::RequireCurrentDevice(bool needSession) {
  ClearLastError();
  if (!Current) {
    SetErrorCode(beNoCurrentDevice);
    return false;
  }
  if (State != bsBusHeld) {
    SetErrorCode(beNotConnected);
    return false;
  }
  if (needSession && !Current->SessionOpen && !OpenSession()) {
    SetErrorCode(beSessionNotOpened);
    return false;
  }
  return true;
}
