/*
 * Drives a simulated line by hand: bytes go into the engine, a tick follows, and its output comes
 * back from the same call. Time moves only when a test advances the clock. A session's key starts
 * in OpenSession and moves on in Request, so one key variable goes through a device's requests in
 * order.
 */
#include "tests/sim/SimTestSupport.h"

#include "bus/QylBusWire.h"

namespace qyl::sim::test {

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

uint8_t Line::OpenSession(uint8_t address, uint16_t serialCode, uint8_t nonce) {
  Send(EncodeRequest(qyl::wire::kSessionAddress, {address, nonce}));
  return qyl::wire::DeriveSessionKey(nonce, serialCode);
}

AnswerDecoder Line::Request(uint8_t address, const Bytes& payload, uint8_t& key) {
  AnswerDecoder answer = Decode(Send(EncodeRequest(address, payload, key)), key);
  // Without a complete answer there is no checksum to move on by, so the key stays.
  if (answer.status() == AnswerDecoder::Status::kComplete) key = qyl::wire::AdvanceSessionKey(key, answer.checksum());
  return answer;
}

AnswerDecoder Decode(const Bytes& line, std::optional<uint8_t> key) {
  AnswerDecoder decoder(key);
  decoder.PushAll(line);
  return decoder;
}

}  // namespace qyl::sim::test
