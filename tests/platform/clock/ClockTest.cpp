// The injectable clock: a fake takes over for its lifetime and moves only when told to.
#include <gtest/gtest.h>

#include "clock/FakeClock.h"

namespace qyl {
namespace {

TEST(Clock, AFakeStandsInForTheSystemClockWhileItLives) {
  Clock& system = CurrentClock();
  const uint64_t before = system.TickMs();
  {
    FakeClock fake(QDateTime(QDate(2027, 5, 19), QTime(19, 12, 10)), uint64_t{1} << 33);
    EXPECT_EQ(&CurrentClock(), &fake);
    EXPECT_EQ(CurrentClock().TickMs(), uint64_t{1} << 33);  // beyond 32 bits: never wraps
    CurrentClock().Wait(3000);
    fake.Advance(60000);
    EXPECT_EQ(CurrentClock().TickMs(), (uint64_t{1} << 33) + 63000);
    EXPECT_EQ(CurrentClock().Now(), QDateTime(QDate(2027, 5, 19), QTime(19, 13, 13)));
    EXPECT_EQ(fake.Waits(), std::vector<uint32_t>{3000});
  }
  EXPECT_EQ(&CurrentClock(), &system);
  EXPECT_GE(CurrentClock().TickMs(), before);
}

}  // namespace
}  // namespace qyl
