// One request and its answer: attempts, echo check, answer codes, busy waits and recovery; the
// session opening and the precondition of every request to a device.
#include <algorithm>
#include <climits>
#include <cstring>

#include "bus/src/QylMSBusProtocol.h"

using namespace qyl::wire;

bool TQylMSBusProtocol::SendRequest(uint8_t address, const TPayload& payload) {
  // A payload too long for the length byte still gives a length BeginRequest refuses.
  const auto length = static_cast<int32_t>(std::min<size_t>(payload.size() + 2, kMaxLengthByte + 1));
  BeginRequest(address, length);
  for (uint8_t byte : payload) PutByte(byte);
  PutChecksum();
  return ExchangeFrame();
}

// A frame may take the answer time-out for its first byte, then the inter-character time for each
// byte of a whole frame: the gap limit, or the answer time-out that each read waits without one.
TQylMSBusProtocol::TReadBound TQylMSBusProtocol::StartReadBound() const {
  const int64_t answerTimeout = std::max(AnswerTimeout, 0);
  const int64_t perByte = CharTimeout > 0 ? int64_t{CharTimeout} : answerTimeout;
  return {Clock->NowMs() + static_cast<uint64_t>(answerTimeout + perByte * kFrameLineBytes), kFrameReadLimit};
}

bool TQylMSBusProtocol::ReadAnswerByte(TReadBound& bound, uint8_t& byte) {
  const uint64_t now = Clock->NowMs();
  if (!bound.Take(now)) {
    SetErrorCode(beNoAnswer);  // whatever came, it was no answer
    return false;
  }
  const auto left = static_cast<int32_t>(std::min<uint64_t>(bound.Deadline - now, INT32_MAX));
  int32_t count = 1;
  return ReadBytes(&byte, count, AnswerTimeout > 0 ? std::min(AnswerTimeout, left) : AnswerTimeout);
}

void TQylMSBusProtocol::DiscardUntilSilent(TReadBound& bound) {
  uint8_t byte;
  while (ReadAnswerByte(bound, byte)) {
  }
}

// Reads one answer byte by byte; true when a whole answer with a correct checksum is in RxFrame.
// A bad escape sequence empties the frame in hand and reading goes on, so that an answer that never
// completes ends as a missing one.
bool TQylMSBusProtocol::ReadAnswer(TReadBound& bound) {
  RxLength = 0;
  EscapePending = false;
  while (RxLength == 0 || RxLength < RxFrame[0]) {
    uint8_t byte;
    if (!ReadAnswerByte(bound, byte)) return false;
    if (!ReceiveByte(byte)) continue;
    if (RxLength == 1 && RxFrame[0] < 3) {
      SetErrorCode(beFrameTooShort);  // no answer is shorter than length, code and checksum
      DiscardUntilSilent(bound);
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

  uint8_t line[kFrameLineBytes];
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
    TReadBound bound = StartReadBound();
    if (!ReadAnswer(bound)) {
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
    DiscardUntilSilent(bound);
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

// A device that answers after the time-out may still be sending: its answer would be taken for
// the answer to the recovery's first request. Reads and discards until the line has been quiet
// for the inter-character time (the answer time-out without one), within one answer's bounds;
// the failure that led here stays the one stored.
void TQylMSBusProtocol::AwaitQuietLine() {
  const auto quietMs = static_cast<int32_t>(
      std::min<int64_t>(CharTimeout > 0 ? int64_t{CharTimeout} : int64_t{AnswerTimeout}, INT32_MAX));
  if (quietMs <= 0) return;
  const TMsBusErrorCode failure = LastError;
  TReadBound bound = StartReadBound();
  uint8_t byte;
  int32_t count = 1;
  while (bound.Take(Clock->NowMs()) && ReadBytes(&byte, count, quietMs)) {
  }
  ClearLastError();
  SetErrorCode(failure);
}

bool TQylMSBusProtocol::RecoverDevice() {
  if (SingleTry || TransferActive) return false;
  SingleTry = true;
  PurgeInput();
  AwaitQuietLine();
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
