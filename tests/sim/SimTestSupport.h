// Helpers shared by the simulator's tests: small installations and an in-process line that plays
// the PC as the station holding the bus.
#pragma once

#include <memory>

#include "sim/SimEngine.h"

namespace qyl::sim::test {

// One plain device that echoes nothing: little-endian, model 258.
SimDevice PlainDevice(uint8_t address = 5, uint16_t serialCode = 0x1234);

// The engine on a manual clock, with the PC's side of the line.
class Line {
 public:
  explicit Line(SimInstallation installation);

  // Writes line bytes as the PC, runs what is due and returns what came back.
  Bytes Send(const Bytes& line);
  Bytes Advance(uint64_t ms);  // moves the clock, runs what is due, returns what came back

  // Opens a session with a device and returns the key both sides now hold.
  uint8_t OpenSession(uint8_t address, uint16_t serialCode, uint8_t nonce = 0x3C);
  // One scrambled request; advances key when a whole answer with a good checksum came back.
  AnswerDecoder Request(uint8_t address, const Bytes& payload, uint8_t& key);

  SimEngine& engine() { return *engine_; }
  ManualClock& clock() { return clock_; }

 private:
  ManualClock clock_;
  std::unique_ptr<SimEngine> engine_;
};

AnswerDecoder Decode(const Bytes& line, std::optional<uint8_t> key = {});

}  // namespace qyl::sim::test
