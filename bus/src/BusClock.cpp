/*
 * Implements the steady clock on the standard library's monotonic clock, with thread sleeps that
 * last at least the time asked for.
 */
#include "bus/src/BusClock.h"

#include <chrono>
#include <thread>

namespace qyl::bus {

uint64_t SteadyNowMs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

uint64_t TSteadyClock::NowMs() { return SteadyNowMs(); }

void TSteadyClock::SleepMs(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Built on first use; callers share it and never own it.
TBusClock& DefaultBusClock() {
  static TSteadyClock clock;
  return clock;
}

}  // namespace qyl::bus
