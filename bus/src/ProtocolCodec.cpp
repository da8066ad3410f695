// Frame building, the line form of frames (scrambling, escaping) and byte-wise reception.
#include "bus/src/QylMSBusProtocol.h"

using namespace qyl::wire;

uint8_t TQylMSBusProtocol::CurrentKey() const { return Current ? Current->SessionKey : Host.SessionKey; }

void TQylMSBusProtocol::BeginRequest(uint8_t address, int32_t length) {
  if (BroadcastMode) address = kBroadcastAddress;
  // A request is start byte, address and L bytes; L must fit its byte.
  TxOverflow = length < 3 || length > static_cast<int32_t>(kMaxLengthByte);
  TxFrame[0] = kStartByte;
  TxFrame[1] = address;
  TxFrame[2] = static_cast<uint8_t>(length);
  TxLength = 3;
  RunningSum = static_cast<uint8_t>(address + TxFrame[2]);
  Scrambling = IsScrambledAddress(address);
}

void TQylMSBusProtocol::PutByte(uint8_t byte) {
  if (TxLength >= static_cast<int32_t>(kRequestFrameCapacity)) {
    TxOverflow = true;
    return;
  }
  TxFrame[TxLength++] = byte;
  RunningSum = static_cast<uint8_t>(RunningSum + byte);
}

void TQylMSBusProtocol::PutChecksum() { PutByte(ChecksumFor(RunningSum)); }

int32_t TQylMSBusProtocol::EncodeFrame(const uint8_t* frame, int32_t n, uint8_t* out) {
  if (n < 3) return 0;
  int32_t written = 0;
  int32_t first = 0;
  if (State == bsBusHeld) {  // a request: start byte and address stay plain
    out[written++] = frame[0];
    out[written++] = frame[1];
    Scrambling = IsScrambledAddress(frame[1]);
    first = 2;
  }
  const uint8_t key = CurrentKey();
  for (int32_t i = first; i < n; ++i) {
    const uint8_t byte = Scrambling ? ScrambleByte(frame[i], key) : frame[i];
    written += static_cast<int32_t>(EscapeByte(byte, out + written));
  }
  return written;
}

bool TQylMSBusProtocol::ReceiveByte(uint8_t byte) {
  if (byte == kEscapeByte) {
    EscapePending = true;
    return true;
  }
  if (EscapePending) {
    EscapePending = false;
    if (byte != kEscapedEscape && byte != kEscapedStart) {
      RxLength = 0;
      return false;
    }
    byte = byte == kEscapedEscape ? kEscapeByte : kStartByte;
  }
  if (Scrambling) byte = UnscrambleByte(byte, CurrentKey());
  if (RxLength >= static_cast<int32_t>(kAnswerFrameCapacity)) {
    RxLength = 0;  // never reached by a frame whose length byte was checked
    return false;
  }
  RxFrame[RxLength++] = byte;
  return true;
}
