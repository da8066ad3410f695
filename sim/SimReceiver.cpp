/*
 * Each line byte moves the receiver from idle to address to body, and a full or faulty frame
 * returns it to idle. Body bytes are unescaped first, then unscrambled, then summed; another order
 * would count the wrong values.
 */
#include "sim/SimReceiver.h"

#include "bus/QylBusWire.h"

namespace qyl::sim {

RequestReceiver::Result RequestReceiver::Drop() {
  Result result;
  result.ownFrameByte = scrambled_;
  result.dropped = true;
  state_ = State::kIdle;
  return result;
}

RequestReceiver::Result RequestReceiver::Push(uint8_t lineByte) {
  Result result;
  if (lineByte == qyl::wire::kStartByte) {
    // A start byte inside a body abandons that frame and begins the next one at once.
    const bool wasListening = state_ == State::kBody;
    state_ = State::kAddress;
    result.dropped = wasListening;
    return result;
  }
  if (state_ == State::kIdle) return result;

  if (state_ == State::kAddress) {
    scrambled_ = ownAddress_ && lineByte == *ownAddress_;
    if (!scrambled_ && !plainAddresses_.test(lineByte)) {
      state_ = State::kIdle;
      return result;
    }
    address_ = lineByte;
    sum_ = lineByte;
    unescaper_.Reset();
    body_.clear();
    state_ = State::kBody;
    result.ownFrameByte = scrambled_;
    result.ownFrameStart = scrambled_;
    return result;
  }

  result.ownFrameByte = scrambled_;
  uint8_t byte = 0;
  switch (unescaper_.Push(lineByte, byte)) {
    case Unescaper::Outcome::kPending: return result;
    case Unescaper::Outcome::kBadEscape: return Drop();
    case Unescaper::Outcome::kByte: break;
  }
  if (scrambled_) byte = qyl::wire::UnscrambleByte(byte, key_);
  body_.push_back(byte);
  // The checksum brings the sum to 0 modulo 256: address 10, length 3, command 5 and checksum 238
  // add up to 256.
  sum_ = static_cast<uint8_t>(sum_ + byte);

  // The length byte counts itself through the checksum: at least itself, a command and the
  // checksum; any value up to 255 is a frame a device takes.
  const uint8_t length = body_[0];
  if (length < 3) return Drop();
  if (body_.size() < length) return result;

  state_ = State::kIdle;
  if (sum_ != 0) {
    result.dropped = true;
    return result;
  }
  // Strips length and checksum; the minimum length of 3 guarantees at least one payload byte.
  result.frame = RequestFrame{address_, Bytes(body_.begin() + 1, body_.end() - 1)};
  return result;
}

}  // namespace qyl::sim
