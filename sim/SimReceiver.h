// Receiver of request frames as a device hears them on the line: 0xF0 starts a frame, the
// address picks who listens, escapes are undone, frames to the own address are unscrambled with
// the session key, and a frame is handed on only when its length and checksum are right.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>

#include "sim/SimWire.h"

namespace qyl::sim {

struct RequestFrame {
  uint8_t address = 0;
  Bytes payload;
};

class RequestReceiver {
 public:
  struct Result {
    bool ownFrameByte = false;  // the byte belongs to a frame to the own (scrambled) address
    bool ownFrameStart = false; // the byte is the address of such a frame
    bool dropped = false;       // a frame this receiver listened to was thrown away
    std::optional<RequestFrame> frame;
  };

  // plainAddresses: the unscrambled addresses listened to (e.g. 250 and 251).
  explicit RequestReceiver(std::bitset<256> plainAddresses) : plainAddresses_(plainAddresses) {}

  void SetOwnAddress(std::optional<uint8_t> address) { ownAddress_ = address; }
  void SetKey(uint8_t key) { key_ = key; }
  void Reset() { state_ = State::kIdle; }

  Result Push(uint8_t lineByte);

 private:
  enum class State { kIdle, kAddress, kBody };
  Result Drop();

  std::bitset<256> plainAddresses_;
  std::optional<uint8_t> ownAddress_;
  uint8_t key_ = 0;
  State state_ = State::kIdle;
  bool scrambled_ = false;
  Unescaper unescaper_;
  uint8_t address_ = 0;
  uint8_t sum_ = 0;
  Bytes body_;  // plain length byte, payload and checksum
};

}  // namespace qyl::sim
