/*
 * Hands out one clock for the whole process: the one SetClock stored last, or a steady default
 * while the pointer is null.
 */
#include "clock/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace qyl {
namespace {

class SystemClock final : public Clock {
 public:
  uint64_t TickMs() override {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
  }
  QDateTime Now() override { return QDateTime::currentDateTime(); }
  void Wait(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// The atomic covers just the pointer; an installed clock must outlive every reference CurrentClock
// gave out.
std::atomic<Clock*> installed{nullptr};

}  // namespace

Clock& CurrentClock() {
  static SystemClock system;
  Clock* clock = installed.load();
  return clock ? *clock : system;
}

void SetClock(Clock* clock) { installed.store(clock); }

}  // namespace qyl
