// Line forms of requests and answers, as a bus master builds and reads them. The devices of the
// simulator, its bus master and tests that script the line by hand all use these helpers on top
// of the shared wire rules in bus/QylBusWire.h.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bus/QylBusWire.h"

namespace qyl::sim {

using Bytes = std::vector<uint8_t>;

using qyl::wire::HighByte;
using qyl::wire::LowByte;

// Line form of a request frame: start byte, address, then length, payload and checksum. The
// frame is scrambled with key when one is given (only frames to device addresses are meant to
// be). Returns an empty vector when the payload does not fit a frame.
Bytes EncodeRequest(uint8_t address, const Bytes& payload, std::optional<uint8_t> key = {});

// Line form of an answer: length, code, data, checksum; scrambled with key when one is given.
// checksum is the plain checksum byte that both sides advance the key with; checksumError is
// added to the checksum sent on the line (a corrupted answer when not 0).
struct EncodedAnswer {
  Bytes line;
  uint8_t checksum = 0;
};
EncodedAnswer EncodeAnswer(uint8_t code, const Bytes& data, std::optional<uint8_t> key = {},
                           uint8_t checksumError = 0);

// Undoes the escaping of line bytes one at a time. An escape byte after an escape byte restarts
// the escape; any other byte after it than 0x00 and 0x01 is a bad escape.
class Unescaper {
 public:
  enum class Outcome { kByte, kPending, kBadEscape };
  // kByte: byte holds the next plain byte; kPending: the escape byte came, wait for the next.
  Outcome Push(uint8_t lineByte, uint8_t& byte);
  void Reset() { pending_ = false; }

 private:
  bool pending_ = false;
};

// Reads one answer from line bytes: undoes escaping and scrambling and checks length and sum.
class AnswerDecoder {
 public:
  enum class Status { kNeedMore, kComplete, kBadChecksum, kBadEscape, kBadLength };

  explicit AnswerDecoder(std::optional<uint8_t> key = {}) : key_(key) {}

  // Takes one line byte. Once the status is no longer kNeedMore, further bytes are ignored.
  Status Push(uint8_t lineByte);
  // Pushes bytes until the answer is complete or fails; returns how many were used.
  size_t PushAll(const Bytes& line);

  Status status() const { return status_; }
  // Valid once complete: the answer code, its data and its plain checksum byte.
  uint8_t code() const { return plain_.size() > 1 ? plain_[1] : 0; }
  Bytes data() const;
  uint8_t checksum() const { return plain_.empty() ? 0 : plain_.back(); }
  size_t lineBytes() const { return lineBytes_; }  // line bytes taken so far

 private:
  std::optional<uint8_t> key_;
  Status status_ = Status::kNeedMore;
  Unescaper unescaper_;
  Bytes plain_;
  size_t lineBytes_ = 0;
};

}  // namespace qyl::sim
