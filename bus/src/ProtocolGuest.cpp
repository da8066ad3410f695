// The PC as a guest slave of a bus master: receiving the master's frames byte by byte and
// answering the enumeration broadcast, identify, session opening, device information and grant.
#include "bus/src/QylMSBusProtocol.h"

using namespace qyl::wire;

namespace {

constexpr uint8_t kGuestStatus = 0x18;
// Frames the guest takes: length bytes from 3 up to this bound (exclusive).
constexpr uint8_t kGuestLengthLimit = 253;

// Frames to these addresses are taken in every state, even before the guest has an address of its
// own.
bool IsGuestServiceAddress(uint8_t address) {
  return address == kSessionAddress || address == kIdentifyAddress || address == kIgnoredAddress ||
         address == kBroadcastAddress;
}

}  // namespace

// Builds one frame in RxFrame as start byte, address, length, payload and checksum. A start byte
// begins a new frame even in the middle of another. JoinBus sets RxLength to 0 when a read times
// out, which drops a frame cut short.
void TQylMSBusProtocol::GuestReceiveByte(uint8_t byte) {
  if (byte == kStartByte) {
    RxFrame[0] = kStartByte;
    RxLength = 1;
    GuestBound = StartReadBound();
    return;
  }
  if (RxLength == 0) return;
  if (!GuestBound.Take(Clock->NowMs())) {  // no frame takes that long: escape bytes without end
    RxLength = 0;
    return;
  }
  if (RxLength == 1) {
    // The address decides how the rest is read, so it is stored without ReceiveByte. Scrambling
    // keeps its value for the answer, where SendAnswer tests it.
    Scrambling = State == bsSessionOpen && byte == Host.Address;
    if (!Scrambling && !IsGuestServiceAddress(byte)) {
      RxLength = 0;
      return;
    }
    RxFrame[RxLength++] = byte;
    EscapePending = false;
    if (Scrambling && EchoInForce()) WriteBytes(&byte, 1, false);
    return;
  }
  // The echo repeats the raw byte, escape bytes included, because the master compares it with what
  // it put on the line. The start byte gets none: the master sends it unchecked.
  if (Scrambling && EchoInForce()) WriteBytes(&byte, 1, false);
  if (!ReceiveByte(byte)) return;
  if (RxLength == 3 && (RxFrame[2] < 3 || RxFrame[2] >= kGuestLengthLimit)) {
    RxLength = 0;
    return;
  }
  // The length counts itself, the payload and the checksum, but not start byte and address: a
  // length of 5 ends the frame at RxLength 7, with 3 payload bytes. A wrong checksum drops the
  // frame without an answer.
  if (RxLength >= 3 && RxLength == RxFrame[2] + 2) {
    if (Sum8(RxFrame + 1, static_cast<size_t>(RxLength - 1)) == 0) DispatchGuestFrame();
    RxLength = 0;
  }
}

void TQylMSBusProtocol::DispatchGuestFrame() {
  const uint8_t address = RxFrame[1];
  const int32_t payloadLength = RxFrame[2] - 2;
  const uint8_t* p = RxFrame + 3;
  const auto has = [payloadLength](int32_t n) { return payloadLength >= n; };

  if (address == kSessionAddress) {
    if (State != bsIdle && has(2) && p[0] == Host.Address) {
      // OpenSession derives the same key from the nonce it sent and the serial code it holds for
      // this guest.
      Host.SessionKey = DeriveSessionKey(p[1], Host.SerialCode);
      SendGuestCode(kAnswerAccepted);
      State = bsSessionOpen;
    }
    return;
  }
  if (address == kIdentifyAddress) {
    if (has(4) && p[0] == kIdentifyAddress) {  // enumeration broadcast
      if (State == bsBusHeld || p[1] > kMaxDeviceAddress) return;
      Host.Address = p[1];
      Host.SerialCode = Word(p[2], p[3]);
      // A guest still idle after a lost back-off answers nothing until the next offer.
      if (SendGuestEnumerationAnswer()) State = bsAddressed;
    } else if (has(3) && p[0] == Host.Address && (State == bsAddressed || State == bsSessionOpen) &&
               Word(p[1], p[2]) == Host.SerialCode) {
      SendGuestPresence();
    }
    return;
  }
  if (State != bsSessionOpen || address != Host.Address) return;
  if (has(2) && p[0] == kCmdSystem && p[1] == kSysDeviceInfo) {
    SendGuestIdentity();
  } else if (has(5) && p[0] == kCmdSystem && p[1] == kSysBusGrant && p[2] <= kMaxDeviceAddress) {
    AcceptGrant(p[2], Word(p[3], p[4]));
  } else {
    SendGuestCode(kAnswerRefused);
  }
}

void TQylMSBusProtocol::AcceptGrant(uint8_t masterAddress, uint16_t masterSerial) {
  // A reconnect reuses the listed record, so that the master is not listed twice.
  if (!MasterRecord && ReconnectMode) MasterRecord = FindDevice(masterAddress);
  if (!MasterRecord) MasterRecord = AppendDevice();
  MasterRecord->Address = masterAddress;
  MasterRecord->SerialCode = masterSerial;
  SendGuestCode(kAnswerAccepted);
  // DisconnectFromBus hands the bus back only to a master record with this flag set.
  MasterRecord->SessionOpen = 1;
  State = bsBusHeld;
}

// The length is the number of data bytes plus 2, for the length byte itself and the checksum.
void TQylMSBusProtocol::BeginAnswer(uint8_t length) {
  TxLength = 0;
  TxOverflow = false;
  RunningSum = 0;
  PutByte(length);
}

void TQylMSBusProtocol::SendAnswer() {
  PutChecksum();
  uint8_t line[kFrameLineBytes];  // as big as TxFrame, every byte escaped
  const int32_t lineLength = EncodeFrame(TxFrame, TxLength, line);
  WriteBytes(line, lineLength, false);
  // The master advances its key with the same checksum byte after reading the answer; without this
  // step the two keys would differ.
  if (Scrambling) Host.SessionKey = AdvanceSessionKey(Host.SessionKey, TxFrame[TxLength - 1]);
}

void TQylMSBusProtocol::SendGuestCode(uint8_t code) {
  BeginAnswer(3);
  PutByte(code);
  SendAnswer();
}

void TQylMSBusProtocol::SendGuestPresence() {
  BeginAnswer(4);
  PutByte(kAnswerAccepted);
  PutByte(static_cast<uint8_t>(kGuestStatus + (State == bsSessionOpen ? 1 : 0)));
  SendAnswer();
}

bool TQylMSBusProtocol::SendGuestEnumerationAnswer() {
  // The test also keeps the remainder below from dividing by 0. With a delay of 50, a clock of
  // 1234 gives a wait of 34 ms.
  if (AnswerDelay != 0) {
    // Random back-off: another guest that answers first wins the offered address.
    const auto backOff = static_cast<int32_t>(Clock->NowMs() % AnswerDelay);
    uint8_t other;
    int32_t count = 1;
    if (ReadBytes(&other, count, backOff)) return false;
  }
  BeginAnswer(5);
  PutByte(kAnswerAccepted);
  PutByte(kGuestStatus);
  PutByte(Clock->TickLowByte());
  SendAnswer();
  return true;
}

void TQylMSBusProtocol::SendGuestIdentity() {
  BeginAnswer(9);
  PutByte(kAnswerAccepted);
  PutByte(Host.Client);
  PutByte(LowByte(Host.Model));
  PutByte(HighByte(Host.Model));
  PutByte(Host.VersionLo);
  PutByte(Host.HardwareCode);
  PutByte(Host.VersionHi);
  SendAnswer();
}
