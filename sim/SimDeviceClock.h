// The clock a device keeps and system command 128 that reads and sets it. Times are local:
// seconds of the day and day numbers counted from 1 January 2000; multi-byte values travel least
// significant byte first whatever the device's byte order.
#pragma once

#include <cstdint>

#include "sim/SimReply.h"

namespace qyl::sim {

// What a test changes in the clock's read answers.
struct SimClockKnobs {
  uint8_t fields = 0x07;     // answer flags: bit 0 time, bit 1 weekday, bit 2 day number follow
  bool blackOutNext = false; // the next read answer reports a black-out (bit 3), then clears
};

class SimDeviceClock {
 public:
  // Starts at the machine's local time; nowMs is the engine's clock.
  explicit SimDeviceClock(uint64_t nowMs);

  // data: the bytes after the sub-code. 0 reads; 135 or 151 followed by seconds (3 bytes),
  // weekday and day number (2 bytes) sets the clock.
  SimReply Command(const Bytes& data, uint64_t nowMs);

  uint64_t SecondsSince2000(uint64_t nowMs) const { return base_ + (nowMs - baseAtMs_) / 1000; }

  SimClockKnobs& knobs() { return knobs_; }

 private:
  SimReply ReadAnswer(uint64_t nowMs);

  SimClockKnobs knobs_;
  uint64_t base_ = 0;      // seconds since 1 January 2000 00:00 at baseAtMs_
  uint64_t baseAtMs_ = 0;
};

}  // namespace qyl::sim
