#include "SimTestSupport.h"

#include <poll.h>
#include <unistd.h>

#include "QylBusWire.h"

namespace qylsim::test {

SimDevice PlainDevice(uint8_t address, uint16_t serialCode) {
  SimDevice device;
  device.name = "plain";
  device.address = address;
  device.serialCode = serialCode;
  device.model = 258;
  return device;
}

Line::Line(SimInstallation installation)
    : engine_(std::make_unique<SimEngine>(std::move(installation), clock_.AsClock())) {}

Bytes Line::Send(const Bytes& line) {
  engine_->Receive(line);
  engine_->Tick();
  return engine_->TakeOutput();
}

Bytes Line::Advance(uint64_t ms) {
  clock_.Advance(ms);
  engine_->Tick();
  return engine_->TakeOutput();
}

uint8_t Line::OpenSession(uint8_t address, uint16_t serialCode, uint8_t seed) {
  Send(EncodeRequest(qylwire::kSessionAddress, {address, seed}));
  return qylwire::DeriveSessionKey(seed, serialCode);
}

AnswerDecoder Line::Request(uint8_t address, const Bytes& payload, uint8_t& key) {
  AnswerDecoder answer = Decode(Send(EncodeRequest(address, payload, key)), key);
  if (answer.status() == AnswerDecoder::Status::kComplete) key = qylwire::AdvanceSessionKey(key, answer.checksum());
  return answer;
}

AnswerDecoder Decode(const Bytes& line, std::optional<uint8_t> key) {
  AnswerDecoder decoder(key);
  decoder.PushAll(line);
  return decoder;
}

AnswerDecoder ReadAnswer(int fd, std::optional<uint8_t> key, std::chrono::milliseconds timeout) {
  AnswerDecoder decoder(key);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (decoder.status() == AnswerDecoder::Status::kNeedMore) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
    uint8_t byte;
    if (read(fd, &byte, 1) == 1) decoder.Push(byte);
  }
  return decoder;
}

}  // namespace qylsim::test
