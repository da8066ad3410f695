// A bus clock for tests: sleeps return at once and are added to the time, which otherwise flows
// with the real monotonic clock (reads still wait for real). The simulator may read the same
// time from its own thread, so that a device restart lasts as long as the library waited.
#pragma once

#include <atomic>
#include <vector>

#include "bus/src/BusClock.h"

class TFastClock final : public qyl::bus::TBusClock {
 public:
  uint64_t NowMs() override { return Real.NowMs() + Skipped; }
  void SleepMs(uint32_t ms) override {
    Skipped += ms;
    Sleeps.push_back(ms);
  }

  std::vector<uint32_t> Sleeps;  // every sleep asked for, in order

 private:
  qyl::bus::TSteadyClock Real;
  std::atomic<uint64_t> Skipped{0};
};
