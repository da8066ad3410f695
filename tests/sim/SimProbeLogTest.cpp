// A sensor module's logging: the history a profile line starts with, a reading at each interval
// into the probe's ring with its time and index, and a probe that follows a wave.
#include <gtest/gtest.h>

#include "sim/SimEngine.h"
#include "sim/SimProbeLog.h"
#include "sim/SimProfile.h"

namespace qyl::sim {
namespace {

constexpr uint16_t kLive = 0, kInstants = 2, kIntervals = 3, kRing0 = 10, kRing1 = 11;

// Probe 0 starts with a history ending at slot 2, whose newest reading is missing; probe 1 starts
// without one and follows a wave between 100 and 200 with a period of 600 seconds. The rings
// differ in length, 10 and 6 slots, so their indexes wrap at different points.
const char kSensorModule[] = R"(device Sensors
  address 3
  model 258
  item 0  ValoreSensore vector 2 size 2 signed read-only = 500 600
  item 2  IstantiCampionamento vector 2 fields 3,2,2 read-only
  item 3  IntervalloTraCampionamenti vector 2 size 3 read-only
  item 10 Misura1 vector 10 size 2 signed read-only
  item 11 Misura2 vector 6 size 2 signed read-only
  log 0 every 60 last 2 missing 1
  log 1 every 60 wave 100 200 600
)";

// Reads low byte first by starting at the highest byte: 0xF4, 0x01 gives 0x01F4 = 500. The sign is
// not extended, so a negative two-byte reading would come out as a large positive number.
int Element(const Bytes& bytes, size_t index, size_t size = 2) {
  int value = 0;
  for (size_t i = size; i-- > 0;) value = value << 8 | bytes[index * size + i];
  return value;
}

struct Instant {
  uint64_t seconds;  // since 1 January 2000
  int index;
};

// An element has 7 bytes: three for the second of the day, two for the day, two for the ring
// index. Day 1 with second 60 gives 86460.
Instant InstantOf(const SimEngine& engine, int probe) {
  const Bytes bytes = engine.ItemContents(3, kInstants);
  const Bytes element(bytes.begin() + probe * 7, bytes.begin() + probe * 7 + 7);
  const uint64_t seconds = element[0] | element[1] << 8 | element[2] << 16;
  const uint64_t day = element[3] | element[4] << 8;
  return {day * 86400 + seconds, element[5] | element[6] << 8};
}

class SimProbeLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProfileResult profile = ParseProfile(kSensorModule);
    // A fatal failure here keeps the test body from running with a null engine.
    ASSERT_TRUE(profile.ok) << profile.error;
    engine = std::make_unique<SimEngine>(profile.installation, clock.AsClock());
  }

  // Declared before the engine, so it is destroyed after the engine that takes its time from it.
  ManualClock clock;
  std::unique_ptr<SimEngine> engine;
};

TEST_F(SimProbeLogTest, AProfileLineStartsAFullHistoryWhoseNewestSlotsHoldNoReading) {
  const Bytes ring = engine->ItemContents(3, kRing0);
  EXPECT_EQ(Element(ring, 2), kMissingReading) << "the newest reading is missing";
  // The slots behind the newest run backwards over the start of the ring: 1, 0, then 9. A full
  // history has all of them filled with the live value.
  for (size_t slot : {1, 0, 9, 5, 3}) EXPECT_EQ(Element(ring, slot), 500) << slot;
  EXPECT_EQ(InstantOf(*engine, 0).index, 2);
  EXPECT_EQ(Element(engine->ItemContents(3, kIntervals), 0, 3), 60);

  const Bytes fresh = engine->ItemContents(3, kRing1);
  for (size_t slot = 0; slot < 6; ++slot) EXPECT_EQ(Element(fresh, slot), kMissingReading) << "no history asked";
  // Index 5 is the last of six slots, so the next step wraps to 0.
  EXPECT_EQ(InstantOf(*engine, 1).index, 5) << "the first reading goes to slot 0";
}

TEST_F(SimProbeLogTest, EachIntervalLogsTheNextSlotWithItsTime) {
  const Instant start = InstantOf(*engine, 0);
  // One millisecond short of the 60-second interval, to pin the exact moment of the reading.
  clock.Advance(59'999);
  engine->Tick();
  EXPECT_EQ(InstantOf(*engine, 0).index, 2) << "not due yet";
  clock.Advance(1);
  engine->Tick();
  const Instant next = InstantOf(*engine, 0);
  EXPECT_EQ(next.index, 3);
  EXPECT_EQ(next.seconds, start.seconds + 60);
  EXPECT_EQ(Element(engine->ItemContents(3, kRing0), 3), 500);
  EXPECT_EQ(engine->MsUntilNextDue(), 60'000u);

  // A long silence logs one ring's worth, the last reading at the present time.
  clock.Advance(1000 * 60'000);
  engine->Tick();
  // Ten readings carry the index from 3 once round the ring and back to 3. The time counts every
  // interval: one before the silence and 1000 during it.
  EXPECT_EQ(InstantOf(*engine, 0).index, 3);
  EXPECT_EQ(InstantOf(*engine, 0).seconds, start.seconds + 1001 * 60);
}

TEST_F(SimProbeLogTest, AProbeOnAWaveLogsAndShowsTheWave) {
  clock.Advance(60'000);
  engine->Tick();
  const Instant logged = InstantOf(*engine, 1);
  ASSERT_EQ(logged.index, 0);
  // Must match the wave in the profile line of probe 1.
  const SimWave wave{100, 200, 600};
  const int reading = Element(engine->ItemContents(3, kRing1), 0);
  EXPECT_EQ(reading, SimProbeLog::WaveValue(wave, logged.seconds));
  EXPECT_EQ(Element(engine->ItemContents(3, kLive), 1), reading);
  EXPECT_EQ(Element(engine->ItemContents(3, kLive), 0), 500) << "probe 0 keeps its value";
  for (uint64_t second : {0, 150, 300, 450, 599}) {
    EXPECT_GE(SimProbeLog::WaveValue(wave, second), 100);
    EXPECT_LE(SimProbeLog::WaveValue(wave, second), 200);
  }
  // The wave peaks a quarter into its period and is lowest at three quarters: 150 and 450 of 600
  // seconds.
  EXPECT_EQ(SimProbeLog::WaveValue(wave, 150), 200);
  EXPECT_EQ(SimProbeLog::WaveValue(wave, 450), 100);
}

TEST(SimProbeLogProfile, BadLogLinesAreRefused) {
  // One ring of four slots, so only probe 0 can log and its last slot is 0 to 3. The accepted line
  // at the end takes the upper edges: last 3, and all four readings missing.
  const std::string head = "device S\n  item 10 Misura1 vector 4 size 2\n";
  for (const char* line : {"  log 0 every 60 missing 1\n", "  log 2 every 60\n", "  log 1 every 60\n",
                           "  log 0 every 0\n", "  log 0 every 60 last 4\n", "  log 0 every 60\n  log 0 every 30\n",
                           "  log 0 each 60\n"})
    EXPECT_FALSE(ParseProfile(head + line).ok) << line;
  EXPECT_TRUE(ParseProfile(head + "  log 0 every 60 last 3 missing 4 wave -5 5 100\n").ok);
}

}  // namespace
}  // namespace qyl::sim
