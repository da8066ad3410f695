// A clock for tests: it stands still until the test advances it, and a wait advances it by the
// time waited (recorded) instead of sleeping. Installs itself for its lifetime.
#pragma once

#include <vector>

#include "clock/Clock.h"

namespace qyl {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0)), uint64_t tick = 1000);
  ~FakeClock() override;
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  uint64_t TickMs() override { return tick_; }
  QDateTime Now() override { return now_; }
  void Wait(uint32_t ms) override;

  void Advance(uint64_t ms);
  void SetNow(const QDateTime& now) { now_ = now; }
  const std::vector<uint32_t>& Waits() const { return waits_; }

 private:
  QDateTime now_;
  uint64_t tick_;
  std::vector<uint32_t> waits_;
};

}  // namespace qyl
