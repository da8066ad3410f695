// The one clock of the bus library: monotonic milliseconds for deadlines and the session-opening
// nonce, and the sleeps of the protocol (retry and busy waits, the line break, boot times). Tests
// inject their own so that no test ever really sleeps.
#pragma once

#include <cstdint>

namespace qyl::bus {

class TBusClock {
 public:
  virtual ~TBusClock() = default;
  virtual uint64_t NowMs() = 0;  // monotonic, never wraps
  virtual void SleepMs(uint32_t ms) = 0;

  // Low byte of the millisecond tick counter, used as a nonce.
  uint8_t TickLowByte() { return static_cast<uint8_t>(NowMs() & 0xFF); }
};

// Milliseconds of the system's monotonic clock; also the time of the serial line's read deadlines,
// which always wait for real.
uint64_t SteadyNowMs();

// The system's monotonic clock with real sleeps.
class TSteadyClock final : public TBusClock {
 public:
  uint64_t NowMs() override;
  void SleepMs(uint32_t ms) override;
};

// A process-wide steady clock, the default of every bus object.
TBusClock& DefaultBusClock();

}  // namespace qyl::bus
