// The wire format of the multi-slave bus: the constants and byte rules that both ends of the line
// share. The bus library and the simulated controller system both use this header, so a peer
// written from bus/PROTOCOL.md and this file speaks the same protocol.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qyl::wire {

// Line bytes.
inline constexpr uint8_t kStartByte = 0xF0;   // starts every request frame
inline constexpr uint8_t kEscapeByte = 0xEF;  // 0xEF 0x00 = 0xEF, 0xEF 0x01 = 0xF0
inline constexpr uint8_t kEscapedEscape = 0x00;
inline constexpr uint8_t kEscapedStart = 0x01;

// Addresses.
inline constexpr uint8_t kMaxDeviceAddress = 238;
inline constexpr uint8_t kSessionAddress = 250;   // session opening: target address, nonce
inline constexpr uint8_t kIdentifyAddress = 251;  // poll, identify and enumeration broadcast
inline constexpr uint8_t kIgnoredAddress = 252;
inline constexpr uint8_t kBroadcastAddress = 254;

// Frames to device addresses are scrambled; frames to 250, 251, 252 and 254 never are.
constexpr bool IsScrambledAddress(uint8_t address) { return address < 240; }

// Answer codes.
inline constexpr uint8_t kAnswerAccepted = 100;
inline constexpr uint8_t kAnswerRefused = 34;
inline constexpr uint8_t kAnswerCode147 = 147;
inline constexpr uint8_t kAnswerCode215 = 215;
inline constexpr uint8_t kAnswerBusy = 181;

// Command byte, the first payload byte of a request to a device address.
inline constexpr uint8_t kCmdSystem = 0x00;
inline constexpr uint8_t kCmdReadById = 0x02;
inline constexpr uint8_t kCmdReadData = 0x10;
inline constexpr uint8_t kCmdReadBlock = 0x12;
inline constexpr uint8_t kCmdReadMemory = 0x14;
inline constexpr uint8_t kCmdWriteData = 0x18;
inline constexpr uint8_t kCmdWriteBlock = 0x1A;
inline constexpr uint8_t kCmdWriteMemory = 0x1C;

// System-command sub-codes the bus library itself sends or answers.
inline constexpr uint8_t kSysDeviceInfo = 1;
inline constexpr uint8_t kSysEnterBoot = 2;
inline constexpr uint8_t kSysDetectItem = 4;
inline constexpr uint8_t kSysChangeBaud = 10;
inline constexpr uint8_t kSysEchoMode = 11;
inline constexpr uint8_t kSysBusGrant = 12;  // grant (from a master) and hand-back (to it)
inline constexpr uint8_t kSysReset = 13;
inline constexpr uint8_t kSysDeviceList = 14;
inline constexpr uint8_t kSysStoreChanges = 15;
inline constexpr uint8_t kSysBootBegin = 0x1F;
inline constexpr uint8_t kSysBootRecordGt = 0x20;  // record line marked '>'
inline constexpr uint8_t kSysBootRecordAt = 0x21;  // record line marked '@'
inline constexpr uint8_t kSysBootRecordColon = 0x22;  // record line marked ':'
inline constexpr uint8_t kSysBootEnd = 0x23;

// Guard bytes: a device acts on "enter boot loader" and "store changes" only when the byte after
// the sub-code is its guard.
inline constexpr uint8_t kEnterBootGuard = 0xB7;
inline constexpr uint8_t kStoreChangesGuard = 0x5C;
// Bit of the first data byte of the store-changes answer: the bus must be rejoined.
inline constexpr uint8_t kStoreRejoinBit = 0x02;

// Identify/poll answer status bits.
inline constexpr uint8_t kStatusBigEndian = 0x02;
inline constexpr uint8_t kStatusWideIndex = 0x20;
inline constexpr uint8_t kStatusEchoByteFollows = 0x80;
inline constexpr uint8_t kEchoByteNoEcho = 0x01;  // bit 0 of the echo byte: set = does not echo

// Frame sizes, before escaping. The length byte L of a request counts from itself through the
// checksum, so a request is the start byte, the address and up to 255 bytes; the length byte of an
// answer counts the whole answer.
inline constexpr size_t kMaxLengthByte = 255;
inline constexpr size_t kRequestFrameCapacity = 2 + kMaxLengthByte;  // 257
inline constexpr size_t kAnswerFrameCapacity = 256;  // holds any answer (L is at most 255)
inline constexpr size_t kMaxDataBlock = 248;  // data bytes one request or answer may carry
// Payload bytes of the longest request: start byte, address, L and checksum take the other four.
inline constexpr size_t kMaxRequestPayload = kRequestFrameCapacity - 4;  // 253

// Two-byte fields of frames (serial codes, models, indexes, positions) go low byte first.
constexpr uint8_t LowByte(uint32_t value) { return static_cast<uint8_t>(value & 0xFF); }
constexpr uint8_t HighByte(uint32_t value) { return static_cast<uint8_t>((value >> 8) & 0xFF); }
constexpr uint16_t Word(uint8_t low, uint8_t high) { return static_cast<uint16_t>(low | (high << 8)); }

constexpr uint8_t RotateLeft(uint8_t value, unsigned bits) {
  bits &= 7;
  return static_cast<uint8_t>((value << bits) | (value >> ((8 - bits) & 7)));
}

// Session scrambling. Every scrambled byte is transformed with the session key by the byte
// step; the receiver undoes it with the same key.
inline constexpr uint8_t kScrambleOffset = 0x5B;
constexpr uint8_t ScrambleByte(uint8_t plain, uint8_t key) {
  return static_cast<uint8_t>((plain ^ key) + kScrambleOffset);
}
constexpr uint8_t UnscrambleByte(uint8_t scrambled, uint8_t key) {
  return static_cast<uint8_t>(static_cast<uint8_t>(scrambled - kScrambleOffset) ^ key);
}

// Key rule: the session key both sides derive from the nonce of the session opening and the
// device's serial code.
inline constexpr uint8_t kKeyRuleMask = 0xA5;
constexpr uint8_t DeriveSessionKey(uint8_t nonce, uint16_t serialCode) {
  const auto low = static_cast<uint8_t>(serialCode & 0xFF);
  const auto high = static_cast<uint8_t>(serialCode >> 8);
  return static_cast<uint8_t>(nonce ^ low ^ RotateLeft(high, 4) ^ kKeyRuleMask);
}

// Advance rule: after every scrambled answer that arrived whole with a correct checksum, both
// sides move the key on with the answer's checksum byte.
inline constexpr uint8_t kAdvanceOffset = 0x3D;
constexpr uint8_t AdvanceSessionKey(uint8_t key, uint8_t answerChecksum) {
  return static_cast<uint8_t>(RotateLeft(key, 1) + answerChecksum + kAdvanceOffset);
}

// Checksum byte that makes the 8-bit sum of the summed bytes and itself 0.
constexpr uint8_t ChecksumFor(uint8_t runningSum) { return static_cast<uint8_t>(0x100 - runningSum); }

constexpr uint8_t Sum8(const uint8_t* bytes, size_t count) {
  uint8_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  return sum;
}

// Writes the line form of one byte (escaped where needed) to out; returns 1 or 2.
constexpr size_t EscapeByte(uint8_t byte, uint8_t* out) {
  if (byte == kEscapeByte || byte == kStartByte) {
    out[0] = kEscapeByte;
    out[1] = byte == kEscapeByte ? kEscapedEscape : kEscapedStart;
    return 2;
  }
  out[0] = byte;
  return 1;
}

}  // namespace qyl::wire
