/*
 * Advances tick and date by the same amount; destruction brings back the system's clock, not one
 * installed earlier.
 */
#include "clock/FakeClock.h"

namespace qyl {

FakeClock::FakeClock(QDateTime now, uint64_t tick) : now_(std::move(now)), tick_(tick) { SetClock(this); }

FakeClock::~FakeClock() { SetClock(nullptr); }

void FakeClock::Wait(uint32_t ms) {
  waits_.push_back(ms);
  Advance(ms);
}

void FakeClock::Advance(uint64_t ms) {
  tick_ += ms;
  now_ = now_.addMSecs(static_cast<qint64>(ms));
}

}  // namespace qyl
