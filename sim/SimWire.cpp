/*
 * Turns requests and answers into the bytes that cross the line, and reads answers back from them.
 * Both encoders compute the checksum over plain bytes, then scramble each byte and escape it last;
 * the decoder undoes this in reverse, with Unescaper ahead of the unscrambling. AnswerDecoder
 * keeps its progress between calls, so an answer may arrive in pieces, and its first final status
 * stays.
 */
#include "sim/SimWire.h"

#include "bus/QylBusWire.h"

namespace qyl::sim {
namespace {

uint8_t Transform(uint8_t plain, std::optional<uint8_t> key) {
  return key ? qyl::wire::ScrambleByte(plain, *key) : plain;
}

void AppendLineByte(Bytes& line, uint8_t byte) {
  uint8_t escaped[2];
  const size_t count = qyl::wire::EscapeByte(byte, escaped);
  line.insert(line.end(), escaped, escaped + count);
}

}  // namespace

Bytes EncodeRequest(uint8_t address, const Bytes& payload, std::optional<uint8_t> key) {
  if (payload.size() > qyl::wire::kMaxRequestPayload) return {};
  // The length counts itself, the payload and the checksum, but not start byte and address: 4
  // payload bytes give 6.
  const auto length = static_cast<uint8_t>(payload.size() + 2);
  // Start byte and address go out raw. The address still enters the sum, the start byte does not.
  Bytes line{qyl::wire::kStartByte, address};
  uint8_t sum = static_cast<uint8_t>(address + length);
  AppendLineByte(line, Transform(length, key));
  for (uint8_t byte : payload) {
    sum = static_cast<uint8_t>(sum + byte);
    AppendLineByte(line, Transform(byte, key));
  }
  AppendLineByte(line, Transform(qyl::wire::ChecksumFor(sum), key));
  return line;
}

EncodedAnswer EncodeAnswer(uint8_t code, const Bytes& data, std::optional<uint8_t> key,
                           uint8_t checksumError) {
  EncodedAnswer answer;
  // The length byte must hold data, code, checksum and itself, so 252 data bytes are the most.
  // More gives an empty line and checksum 0.
  if (data.size() + 3 > 255) return answer;
  Bytes plain{static_cast<uint8_t>(data.size() + 3), code};
  plain.insert(plain.end(), data.begin(), data.end());
  answer.checksum = qyl::wire::ChecksumFor(qyl::wire::Sum8(plain.data(), plain.size()));
  plain.push_back(static_cast<uint8_t>(answer.checksum + checksumError));
  for (uint8_t byte : plain) AppendLineByte(answer.line, Transform(byte, key));
  return answer;
}

Unescaper::Outcome Unescaper::Push(uint8_t lineByte, uint8_t& byte) {
  if (!pending_) {
    if (lineByte == qyl::wire::kEscapeByte) {
      pending_ = true;
      return Outcome::kPending;
    }
    byte = lineByte;
    return Outcome::kByte;
  }
  if (lineByte == qyl::wire::kEscapeByte) return Outcome::kPending;  // a new escape restarts it
  // Cleared before the pair is judged, so a bad escape does not spill into the next byte.
  pending_ = false;
  if (lineByte == qyl::wire::kEscapedEscape) {
    byte = qyl::wire::kEscapeByte;
  } else if (lineByte == qyl::wire::kEscapedStart) {
    byte = qyl::wire::kStartByte;
  } else {
    return Outcome::kBadEscape;
  }
  return Outcome::kByte;
}

AnswerDecoder::Status AnswerDecoder::Push(uint8_t lineByte) {
  if (status_ != Status::kNeedMore) return status_;
  ++lineBytes_;
  uint8_t byte = 0;
  switch (unescaper_.Push(lineByte, byte)) {
    case Unescaper::Outcome::kPending: return status_;
    case Unescaper::Outcome::kBadEscape: return status_ = Status::kBadEscape;
    case Unescaper::Outcome::kByte: break;
  }
  plain_.push_back(key_ ? qyl::wire::UnscrambleByte(byte, *key_) : byte);
  // Length, code and checksum make 3 the least, which also keeps the range in data() valid.
  if (plain_[0] < 3) return status_ = Status::kBadLength;
  if (plain_.size() < plain_[0]) return status_;
  const bool sumOk = qyl::wire::Sum8(plain_.data(), plain_.size()) == 0;
  return status_ = sumOk ? Status::kComplete : Status::kBadChecksum;
}

size_t AnswerDecoder::PushAll(const Bytes& line) {
  size_t used = 0;
  while (used < line.size() && status_ == Status::kNeedMore) Push(line[used++]);
  return used;
}

Bytes AnswerDecoder::data() const {
  if (status_ != Status::kComplete) return {};
  return Bytes(plain_.begin() + 2, plain_.end() - 1);
}

}  // namespace qyl::sim
