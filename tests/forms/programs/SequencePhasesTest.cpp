// The rows, time limits and duration texts of the phases, without a window.
#include <gtest/gtest.h>

#include "forms/programs/SequencePhases.h"

namespace {

using namespace qyl::programs;

// Text exists only for 1 to 64800 seconds, that is 18 hours; outside that range it is empty. Once
// a larger unit shows, the smaller ones stay even at zero, as in 1h0m0s.
TEST(SequencePhasesTest, DurationsShowFromOneSecondToEighteenHours) {
  const std::pair<int, const char*> cases[] = {{3725, "1h2m5s"}, {125, "2m5s"}, {5, "5s"}, {3600, "1h0m0s"},
                                               {64800, "18h0m0s"}, {0, ""}, {64801, ""}, {-1, ""}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(DurationText(seconds).toStdString(), text) << seconds;
}

TEST(SequencePhasesTest, PickerTimesAreLimitedByKind) {
  // The second argument is true for a wait, which may not be zero. The upper limit holds for both
  // kinds.
  EXPECT_EQ(LimitedPhaseSeconds(68400, false), 64800);
  EXPECT_EQ(LimitedPhaseSeconds(0, true), 1);
  EXPECT_EQ(LimitedPhaseSeconds(0, false), 0) << "a sensor phase without maximum time";
  EXPECT_EQ(LimitedPhaseSeconds(64800, true), 64800);
}

TEST(SequencePhasesTest, ASensorPhaseHasAMaximumTimeRowOnlyForATime) {
  EXPECT_EQ(SensorPhase(3, pcAtLeast, 250, 0), (std::vector<TPhaseRow>{{pkSensor, 3, pcAtLeast, 250}}));
  EXPECT_EQ(SensorPhase(3, pcAtMost, 250, 600),
            (std::vector<TPhaseRow>{{pkWait, 1, 1, 600}, {pkSensor, 3, pcAtMost, 250}}));
  // One second past 18 hours is no valid time, so no time row is made and the sensor row stands
  // alone.
  EXPECT_EQ(SensorPhase(200, pcEqual, 2, 64801).size(), 1u);
  // In a signed byte 200 would turn into -56.
  EXPECT_EQ(SensorPhase(200, pcEqual, 2, 0).front().device, 200) << "devices above 127 are kept";
  EXPECT_EQ(DefaultSequenceName("Sequence", 0), "Sequence1");
}

}  // namespace
