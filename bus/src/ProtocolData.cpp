// Data items by serial code, memory by address, system commands, speed, echo and storing.
#include <algorithm>
#include <cstring>

#include "bus/src/QylMSBusProtocol.h"

using namespace qyl::wire;

namespace {

// Four bytes, lowest first: 0x00012345 goes out as 45 23 01 00.
void AppendAddress(std::vector<uint8_t>& payload, uint32_t address) {
  for (int shift = 0; shift < 32; shift += 8) payload.push_back(static_cast<uint8_t>(address >> shift));
}

}  // namespace

// The index low byte, and its high byte from 256 on (only for devices with 16-bit indexes).
bool TQylMSBusProtocol::AppendIndex(TPayload& payload, uint32_t index) {
  // Index 0x0123 becomes 23 01. The width check reads Current, so callers must have passed
  // RequireCurrentDevice first. After a refusal the payload may already hold the low byte and must
  // be dropped, as the callers do.
  if (index > 0xFFFF) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  payload.push_back(LowByte(index));
  if (index < 256) return true;
  if (!Current->WideIndex) {
    SetErrorCode(beIndexTooLarge);
    return false;
  }
  payload.push_back(HighByte(index));
  return true;
}

// The sub byte is sent only when sub is 0 or more.
bool TQylMSBusProtocol::AppendSub(TPayload& payload, int32_t sub) {
  // A negative sub means "no sub byte" and is no error, whereas 0 is sent as a byte of its own.
  if (sub < 0) return true;
  if (sub > 0xFF) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  payload.push_back(static_cast<uint8_t>(sub));
  return true;
}

bool TQylMSBusProtocol::AppendCount(TPayload& payload, int32_t count) {
  if (count < 0 || count > 0xFF) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  payload.push_back(static_cast<uint8_t>(count));
  return true;
}

// Data that would not fit one frame is refused here, before anything is built.
bool TQylMSBusProtocol::AppendData(TPayload& payload, const uint8_t* in, uint32_t length) {
  // A null pointer is accepted only with length 0. The limit covers the bytes already in the
  // payload too, so a longer header leaves less room for data.
  if ((length > 0 && !in) || payload.size() + length > kMaxRequestPayload) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  payload.insert(payload.end(), in, in + length);
  return true;
}

// Reads Current without a check; callers run RequireCurrentDevice before they get here.
bool TQylMSBusProtocol::DeviceRequest(const TPayload& payload) { return SendRequest(Current->Address, payload); }

// Copies the whole answer or nothing: one longer than maxLength leaves the buffer untouched and
// returns 0. A result of 0 therefore stands for a failure as well as for an answer without data. A
// negative maxLength counts as 0.
int32_t TQylMSBusProtocol::ReadRequest(const TPayload& payload, uint8_t* out, int32_t maxLength) {
  if (!DeviceRequest(payload)) return 0;
  const int32_t count = AnswerDataLength();
  if (count > std::max(maxLength, 0) || (count > 0 && !out)) {
    SetErrorCode(beBufferTooSmall);
    return 0;
  }
  if (count > 0) std::memcpy(out, AnswerData(), static_cast<size_t>(count));
  return count;
}

// The result is the caller's own length, given back once the request succeeded; it is not a count
// reported by the device. A successful write of no data also returns 0.
int32_t TQylMSBusProtocol::WriteRequest(const TPayload& payload, uint32_t length) {
  return DeviceRequest(payload) ? static_cast<int32_t>(length) : 0;
}

int32_t TQylMSBusProtocol::GetData(uint32_t index, uint8_t* out, int32_t maxLength, int32_t sub) {
  TPayload p{kCmdReadData};
  // The order matters: AppendIndex looks at the current device's WideIndex, so the device check
  // has to come first. The short circuit also stops at the first refusal, before anything is sent.
  if (!RequireCurrentDevice(true) || !AppendIndex(p, index) || !AppendSub(p, sub)) return 0;
  return ReadRequest(p, out, maxLength);
}

int32_t TQylMSBusProtocol::SetData(uint32_t index, const uint8_t* in, uint32_t length, int32_t sub) {
  TPayload p{kCmdWriteData};
  if (!RequireCurrentDevice(true) || !AppendIndex(p, index) || !AppendSub(p, sub) || !AppendData(p, in, length)) {
    return 0;
  }
  return WriteRequest(p, length);
}

// One element goes as a plain read or write at a start position; more as a block with a count.
int32_t TQylMSBusProtocol::GetVector(uint32_t index, uint8_t* out, int32_t maxLength, uint16_t start, int32_t count) {
  // Reading 5 elements from position 0x0102 sends the block command, the index, 02 01 and the
  // count 05. With count 1 it is the plain read command, the index and 02 01, with no count byte.
  // A count of 0 still goes as a block.
  TPayload p{count == 1 ? kCmdReadData : kCmdReadBlock};
  if (!RequireCurrentDevice(true) || !AppendIndex(p, index)) return 0;
  p.insert(p.end(), {LowByte(start), HighByte(start)});
  if (count != 1 && !AppendCount(p, count)) return 0;
  return ReadRequest(p, out, maxLength);
}

int32_t TQylMSBusProtocol::SetVector(uint32_t index, const uint8_t* in, uint32_t length, uint16_t start, int32_t count) {
  TPayload p{count == 1 ? kCmdWriteData : kCmdWriteBlock};
  if (!RequireCurrentDevice(true) || !AppendIndex(p, index)) return 0;
  p.insert(p.end(), {LowByte(start), HighByte(start)});
  // The count must precede the data, and AppendData comes last so that its size check sees the
  // complete header.
  if ((count != 1 && !AppendCount(p, count)) || !AppendData(p, in, length)) return 0;
  return WriteRequest(p, length);
}

// An element of a vector or a matrix: the index, the sub byte, then two bytes that place the
// element (a vector's position low byte first, or a matrix's row and column).
int32_t TQylMSBusProtocol::ReadElement(uint32_t index, int32_t sub, uint8_t first, uint8_t second, uint8_t* out,
                                       int32_t maxLength) {
  TPayload p{kCmdReadData};
  if (!RequireCurrentDevice(true) || !AppendIndex(p, index) || !AppendSub(p, sub)) return 0;
  // These two bytes always follow the optional sub byte, so a negative sub moves them one place
  // forward in the request.
  p.insert(p.end(), {first, second});
  return ReadRequest(p, out, maxLength);
}

int32_t TQylMSBusProtocol::WriteElement(uint32_t index, int32_t sub, uint8_t first, uint8_t second, const uint8_t* in,
                                        uint32_t length) {
  TPayload p{kCmdWriteData};
  if (!RequireCurrentDevice(true) || !AppendIndex(p, index) || !AppendSub(p, sub)) return 0;
  p.insert(p.end(), {first, second});
  if (!AppendData(p, in, length)) return 0;
  return WriteRequest(p, length);
}

int32_t TQylMSBusProtocol::GetVectorElement(uint32_t index, uint8_t* out, int32_t maxLength, uint16_t element,
                                            int32_t sub) {
  // Position 300 is 0x012C and travels as 2C 01.
  return ReadElement(index, sub, LowByte(element), HighByte(element), out, maxLength);
}

int32_t TQylMSBusProtocol::SetVectorElement(uint32_t index, const uint8_t* in, uint32_t length, uint16_t element,
                                            int32_t sub) {
  return WriteElement(index, sub, LowByte(element), HighByte(element), in, length);
}

int32_t TQylMSBusProtocol::GetMatrixElement(uint32_t index, uint8_t* out, int32_t maxLength, uint8_t row,
                                            uint8_t column, int32_t sub) {
  // Row and column are one byte each, in that order, in the two places that hold a vector
  // element's position.
  return ReadElement(index, sub, row, column, out, maxLength);
}

int32_t TQylMSBusProtocol::SetMatrixElement(uint32_t index, const uint8_t* in, uint32_t length, uint8_t row,
                                            uint8_t column, int32_t sub) {
  return WriteElement(index, sub, row, column, in, length);
}

int32_t TQylMSBusProtocol::GetMatrixRow(uint32_t index, uint8_t* out, int32_t maxLength, uint8_t row) {
  // Uses the same block command as GetVector, but a single row byte follows the index instead of a
  // two-byte start and a count.
  TPayload p{kCmdReadBlock};
  if (!RequireCurrentDevice(true) || !AppendIndex(p, index)) return 0;
  p.push_back(row);
  return ReadRequest(p, out, maxLength);
}

int32_t TQylMSBusProtocol::SetMatrixRow(uint32_t index, const uint8_t* in, uint32_t length, uint8_t row) {
  TPayload p{kCmdWriteBlock};
  if (!RequireCurrentDevice(true) || !AppendIndex(p, index)) return 0;
  p.push_back(row);
  if (!AppendData(p, in, length)) return 0;
  return WriteRequest(p, length);
}

int32_t TQylMSBusProtocol::ReadById(uint8_t identifier, uint8_t* out, int32_t maxLength) {
  if (!RequireCurrentDevice(true)) return 0;
  return ReadRequest({kCmdReadById, identifier}, out, maxLength);
}

int32_t TQylMSBusProtocol::ReadByAddress(uint32_t address, uint8_t* out, uint8_t length, uint8_t space) {
  TPayload p{kCmdReadMemory, space, length};
  if (!RequireCurrentDevice(true)) return 0;
  AppendAddress(p, address);
  // The requested length is also the buffer limit, so a longer answer is refused with
  // beBufferTooSmall and a shorter one returns its own size.
  return ReadRequest(p, out, length);
}

int32_t TQylMSBusProtocol::WriteByAddress(uint32_t address, const uint8_t* in, uint8_t length, uint8_t space) {
  TPayload p{kCmdWriteMemory, space, length};
  if (!RequireCurrentDevice(true)) return 0;
  AppendAddress(p, address);
  // Command, space, length and address already take 7 bytes, so the data may have at most
  // kMaxRequestPayload - 7.
  if (!AppendData(p, in, length)) return 0;
  return WriteRequest(p, length);
}

// After a true result the device's answer can be read through AnswerData and AnswerDataLength, as
// SendCommand, StoreChanges and ReadDeviceInfo do. Read it before sending another request.
bool TQylMSBusProtocol::SendSystemCommand(uint8_t subCode, const TPayload& data) {
  TPayload p{kCmdSystem, subCode};
  if (!RequireCurrentDevice(true) || !AppendData(p, data.data(), static_cast<uint32_t>(data.size()))) return false;
  return DeviceRequest(p);
}

// The answer is copied only as far as the caller's buffer goes; length tells the whole answer, and
// beBufferTooSmall (with a true result: the device did carry the command out) tells the shortfall.
bool TQylMSBusProtocol::SendCommand(uint8_t subCode, uint8_t* data, int32_t* length, int32_t maxLength) {
  // On entry *length is the number of bytes to send, on return the size of the answer. A null
  // length sends no data bytes, and a negative one counts as 0.
  const int32_t sent = length ? std::max(*length, 0) : 0;
  if (sent > 0 && !data) {
    ClearLastError();
    SetErrorCode(beParameterOutOfRange);
    *length = 0;
    return false;
  }
  // The bytes to send are copied into a payload of their own, because the answer is later written
  // to the same buffer.
  if (!SendSystemCommand(subCode, TPayload(data, data + sent))) {
    if (length) *length = 0;
    return false;
  }
  if (!length) return true;
  const int32_t count = AnswerDataLength();
  // With 10 answer bytes and a maxLength of 4, the first 4 are copied, *length becomes 10 and the
  // result is still true. A null data pointer copies nothing but still reports the size.
  const int32_t copied = data ? std::min(count, std::max(maxLength, 0)) : 0;
  if (copied > 0) std::memcpy(data, AnswerData(), static_cast<size_t>(copied));
  if (copied < count) SetErrorCode(beBufferTooSmall);
  *length = count;
  return true;
}

bool TQylMSBusProtocol::ChangeBaudRate(uint32_t baud) {
  if (!IsSpeedInRange(baud)) {
    SetErrorCode(beParameterOutOfRange);
    return false;
  }
  // Half the speed is sent so that it fits 16 bits: 115200 / 2 = 57600 = 0xE100, sent as 00 E1.
  // The device is told before the host changes its own speed; if the command fails, this method
  // leaves the host's speed alone.
  if (Connected && !SendSystemCommand(kSysChangeBaud, {LowByte(baud / 2), HighByte(baud / 2)})) return false;
  return BootMode ? SetBootBaudRate(baud) : SetBaudRate(baud);
}

bool TQylMSBusProtocol::ChangeEchoMode(bool on) {
  if (Connected) {
    // The byte is inverted: 0 turns the echo on, 1 turns it off. Echo and the device record change
    // only after the command succeeded, which keeps both sides in step. Without a connection only
    // the host's setting changes.
    if (!SendSystemCommand(kSysEchoMode, {static_cast<uint8_t>(on ? 0 : 1)})) return false;
    Current->EchoMode = on ? emEchoes : emNoEcho;
  }
  Echo = on;
  return true;
}

bool TQylMSBusProtocol::StoreChanges() {
  if (!SendSystemCommand(kSysStoreChanges, {kStoreChangesGuard})) return false;
  // The device can ask for a rejoin in its first answer byte, and the result is then that of the
  // reconnection. An empty answer counts as stored with nothing more to do.
  if (AnswerDataLength() >= 1 && (AnswerData()[0] & kStoreRejoinBit)) return ReconnectMasterDevice();
  return true;
}
