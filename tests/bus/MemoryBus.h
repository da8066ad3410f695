// A bus object on a line in memory, with a clock that only moves when the line waits: what the
// devices send is a script of bytes, then optionally one byte for ever; a read that finds nothing
// waits out its time on the clock. Tests and fuzz targets use it in place of the serial port.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "bus/src/BusClock.h"
#include "bus/src/ByteLine.h"
#include "bus/src/QylMSBusProtocol.h"

class TManualClock final : public qyl::bus::TBusClock {
 public:
  uint64_t NowMs() override { return Now; }
  void SleepMs(uint32_t ms) override { Now += ms; }

  uint64_t Now = 0;
};

class TMemoryLine final : public qyl::bus::TByteLine {
 public:
  explicit TMemoryLine(TManualClock& clock) : Clock(clock) {}

  bool IsOpen() const override { return true; }
  bool Write(const uint8_t*, size_t n) override {
    Written += n;
    return true;
  }
  size_t Read(uint8_t* buffer, size_t n, int32_t totalMs, uint32_t) override {
    ++Reads;
    size_t got = 0;
    for (; got < n; ++got) {
      const std::optional<uint8_t> byte = Next();
      if (!byte) break;
      buffer[got] = *byte;
      Clock.Now += ByteGapMs;
    }
    // Waited in vain; even a read that does not wait costs a millisecond.
    if (got < n) Clock.Now += static_cast<uint64_t>(std::max(totalMs, 1));
    return got;
  }
  // Input "already there" in memory is what the devices send later: nothing is dropped.
  void DiscardInput() override {}

  std::vector<uint8_t> Script;      // sent first, in order
  std::optional<uint8_t> Endless;   // then this byte without end; none: silence
  uint32_t ByteGapMs = 0;           // time each byte takes to come
  size_t Consumed = 0;              // bytes read
  size_t Reads = 0;                 // read calls
  size_t Written = 0;               // bytes written

 private:
  std::optional<uint8_t> Next() {
    if (Consumed < Script.size()) return Script[Consumed++];
    if (Endless) ++Consumed;
    return Endless;
  }

  TManualClock& Clock;
};

struct TMemoryBus {
  TMemoryBus() {
    Bus.SetClock(Clock);
    Bus.SetLine(Line);
  }

  TManualClock Clock;
  TMemoryLine Line{Clock};
  TQylMSBusProtocol Bus;  // destroyed first: leaving the bus still talks on the line
};
