#include "SimWire.h"

#include "QylBusWire.h"

namespace qylsim {
namespace {

uint8_t Transform(uint8_t plain, std::optional<uint8_t> key) {
  return key ? qylwire::ScrambleByte(plain, *key) : plain;
}

void AppendLineByte(Bytes& line, uint8_t byte) {
  uint8_t escaped[2];
  const size_t count = qylwire::EscapeByte(byte, escaped);
  line.insert(line.end(), escaped, escaped + count);
}

}  // namespace

Bytes EncodeRequest(uint8_t address, const Bytes& payload, std::optional<uint8_t> key) {
  if (payload.size() > qylwire::kMaxRequestPayload) return {};
  const auto length = static_cast<uint8_t>(payload.size() + 2);
  Bytes line{qylwire::kStartByte, address};
  uint8_t sum = static_cast<uint8_t>(address + length);
  AppendLineByte(line, Transform(length, key));
  for (uint8_t byte : payload) {
    sum = static_cast<uint8_t>(sum + byte);
    AppendLineByte(line, Transform(byte, key));
  }
  AppendLineByte(line, Transform(qylwire::ChecksumFor(sum), key));
  return line;
}

EncodedAnswer EncodeAnswer(uint8_t code, const Bytes& data, std::optional<uint8_t> key,
                           uint8_t checksumError) {
  EncodedAnswer answer;
  if (data.size() + 3 > 255) return answer;
  Bytes plain{static_cast<uint8_t>(data.size() + 3), code};
  plain.insert(plain.end(), data.begin(), data.end());
  answer.checksum = qylwire::ChecksumFor(qylwire::Sum8(plain.data(), plain.size()));
  plain.push_back(static_cast<uint8_t>(answer.checksum + checksumError));
  for (uint8_t byte : plain) AppendLineByte(answer.line, Transform(byte, key));
  return answer;
}

Unescaper::Outcome Unescaper::Push(uint8_t lineByte, uint8_t& byte) {
  if (!pending_) {
    if (lineByte == qylwire::kEscapeByte) {
      pending_ = true;
      return Outcome::kPending;
    }
    byte = lineByte;
    return Outcome::kByte;
  }
  if (lineByte == qylwire::kEscapeByte) return Outcome::kPending;  // a new escape restarts it
  pending_ = false;
  if (lineByte == qylwire::kEscapedEscape) {
    byte = qylwire::kEscapeByte;
  } else if (lineByte == qylwire::kEscapedStart) {
    byte = qylwire::kStartByte;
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
  plain_.push_back(key_ ? qylwire::UnscrambleByte(byte, *key_) : byte);
  if (plain_[0] < 3) return status_ = Status::kBadLength;
  if (plain_.size() < plain_[0]) return status_;
  const bool sumOk = qylwire::Sum8(plain_.data(), plain_.size()) == 0;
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

}  // namespace qylsim
