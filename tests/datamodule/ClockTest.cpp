// The controller's clock: command 128 answers and writes, the read and the black-out it may
// report, the broadcast write, and the Ethernet module's time-zone table, against the simulated
// system.
#include "datamodule/ClockCommand.h"
#include "bus/QylBusWire.h"
#include "tests/datamodule/SimSystemFixture.h"
#include "datamodule/TimeEncodings.h"
#include "datamodule/UtcOffsetTable.h"
#include "tests/platform/timezone/TzSetting.h"
#include "timezone/PosixTimeZone.h"

namespace {

using qyl::sim::Bytes;

// Days and fractions of a day add up in a TDateTime, so At(2027, 2, 1, 12) is noon; leaving out
// the time gives midnight.
TDateTime At(int year, int month, int day, int h = 0, int m = 0, int s = 0) {
  return EncodeDate(year, month, day) + EncodeTime(h, m, s, 0);
}

// The first answer byte holds flags: 1 for three bytes of seconds since midnight, 2 for a weekday
// byte, 4 for a two-byte day number counted from 2000-01-01. The fields follow in that order, low
// byte first. 0x010E0A is 69130 s, or 19:12:10, and 0x2710 is day 10000, or 2027-05-19.
TEST(ClockCommand, AnswersSetTheFieldsTheyCarry) {
  // Fields the answer leaves out keep this value, as the cases with a date alone or a time alone
  // show.
  const TDateTime before = At(2026, 12, 17, 8, 30, 0);
  const struct {
    Bytes answer;
    std::optional<TDateTime> clock;
  } cases[] = {
      {{0x07, 0x0A, 0x0E, 0x01, 3, 0x10, 0x27}, At(2027, 5, 19, 19, 12, 10)},
      {{0x04, 0x10, 0x27}, At(2027, 5, 19, 8, 30, 0)},         // day number in bytes 1-2
      {{0x06, 3, 0x10, 0x27}, At(2027, 5, 19, 8, 30, 0)},      // in bytes 2-3
      {{0x01, 0x0A, 0x0E, 0x01}, At(2026, 12, 17, 19, 12, 10)},
      {{0x00}, before},
      {{0x07, 0x0A, 0x0E, 0x01, 3, 0x10}, std::nullopt},        // shorter than its flags
      {{0x01, 0x80, 0x51, 0x01}, std::nullopt},                 // second 86400
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<TDateTime> clock = DecodeClockAnswer(c.answer, before);
    // Stops the test when just one side has a value, so both can be dereferenced below.
    ASSERT_EQ(clock.has_value(), c.clock.has_value());
    if (clock) {
      // 1e-9 of a day is under a tenth of a millisecond, enough to absorb rounding but not a wrong
      // second.
      EXPECT_NEAR(*clock, *c.clock, 1e-9);
    }
  }
}

TEST(ClockCommand, WritesWeekdaysFromMondayAndTheSubCodeOfItsKind) {
  const auto sunday = EncodeClockWrite(At(2027, 5, 23, 19, 12, 10), true);
  // Day 0x2714 is 10004, four days after the 10000 of 2027-05-19; Sunday is 6 because Monday
  // counts as 0.
  EXPECT_EQ(sunday, (std::array<uint8_t, 7>{151, 0x0A, 0x0E, 0x01, 6, 0x14, 0x27}));
  const auto monday = EncodeClockWrite(At(2027, 5, 24), false);
  EXPECT_EQ(monday, (std::array<uint8_t, 7>{135, 0, 0, 0, 0, 0x15, 0x27}));
}

std::vector<qyl::sim::SimRequest> Requests(const qyl::sim::SimEngine& engine, uint8_t address, uint8_t command) {
  std::vector<qyl::sim::SimRequest> found;
  for (const qyl::sim::SimRequest& r : engine.RequestLog())
    if (r.device == address && r.command == command) found.push_back(r);
  return found;
}

TEST_F(SimSystemTest, ClockIsReadFromTheTimerDeviceAndWrittenByBroadcast) {
  Start();
  ASSERT_TRUE(module->Connect(3));
  int reads = 0;
  // Counts the sub-code over all devices, so a second read sent to another address would show up
  // too.
  for (const auto& r : engine->RequestLog()) reads += r.subCode == kClockCommand;
  EXPECT_EQ(reads, 1);
  EXPECT_FALSE(Requests(*engine, kPowerUnit1, 0).empty());  // DispositivoTimer names power unit 1

  module->ClockBase = At(2027, 5, 20, 10, 0, 0);
  module->WriteControllerClock(true);
  // Nothing answers a broadcast: wait for the simulator to take it.
  ASSERT_TRUE(engine->WaitUntil([&] { return !engine->BroadcastLog().empty(); }, std::chrono::seconds(10)));
  // After the two leading bytes 0 and 128 come the seven bytes of EncodeClockWrite: 0x008CA0 is
  // 36000 s, 3 is Thursday and 0x2711 is day 10001.
  EXPECT_EQ(engine->BroadcastLog().back().payload, (Bytes{0, 128, 151, 0xA0, 0x8C, 0x00, 3, 0x11, 0x27}));
  // Flag 4 alone makes the unit answer with a date and no time. The date must then replace the
  // year 2000 set below, while ten o'clock stays.
  engine->SetClockKnobs(kPowerUnit1, {0x04, false});
  module->ClockBase = At(2000, 1, 1, 10, 0, 0);
  ASSERT_TRUE(module->ReadControllerClock());
  EXPECT_EQ(module->GetControllerDate(), EncodeDate(2027, 5, 20));
  EXPECT_EQ(TimeToSeconds(module->GetControllerTime()), 36000);  // the time was not in the answer
}

TEST_F(SimSystemTest, ABlackOutWaitsThenPutsRecentlyDarkOutputsInBlackOut) {
  Start();
  ASSERT_TRUE(module->Connect(3));
  // An output dark for 30 seconds is expected to end in state 120, one dark for 90 seconds stays
  // at 0.
  for (const auto& [elapsed, state] : {std::pair{30, 120}, std::pair{90, 0}}) {
    SCOPED_TRACE(elapsed);
    engine->SetItemContents(kMainUnit, 35, Bytes{static_cast<uint8_t>(elapsed), 0, 200, 0});
    // Zeroes the eight output states, so a 120 found after the read was written by this pass.
    engine->SetItemContents(kPowerUnit1, 1, Bytes(8, 0));
    engine->SetClockKnobs(kPowerUnit1, {0x07, true});
    // Both logs grow over the two passes, hence the counts taken before the read.
    const size_t broadcasts = engine->BroadcastLog().size();
    const size_t waits = clock.Waits().size();
    ASSERT_TRUE(module->ReadControllerClock());
    EXPECT_EQ(clock.Waits().size(), waits + 1);
    EXPECT_EQ(clock.Waits().back(), 3000u);
    EXPECT_EQ(module->GetBlackOutElapsedSeconds(), elapsed);
    EXPECT_EQ(engine->ItemContents(kPowerUnit1, 1), Bytes(8, static_cast<uint8_t>(state)));
    ASSERT_TRUE(engine->WaitUntil([&] { return engine->BroadcastLog().size() == broadcasts + 1; },
                                  std::chrono::seconds(10)));
    // 151 is the sub-code EncodeClockWrite gives when its second argument is true.
    EXPECT_EQ(engine->BroadcastLog().back().payload[2], 151);
  }
}

TEST_F(SimSystemTest, TimeZoneTableFollowsTheZoneAndIsNotWrittenWhenCurrent) {
  // Connecting already writes the table, so the zone has to be set first.
  TzSetting tz("AEST-10AEDT,M10.1.0,M4.1.0/3");
  Start();
  ASSERT_TRUE(module->Connect(3));
  const auto expectTable = [&] {
    const std::vector<UtcOffsetRow> rows =
        UtcOffsetRows(*qyl::ParsePosixTimeZone(std::getenv("TZ")), module->GetControllerDate(), 16);
    ASSERT_EQ(rows.size(), 16u);
    Bytes table;
    for (const UtcOffsetRow& row : rows) {
      // A row is one offset byte and a four-byte time, low byte first: 16 rows make 80 bytes.
      table.push_back(static_cast<uint8_t>(row.offset));
      for (int b = 0; b < 4; ++b) table.push_back(static_cast<uint8_t>(row.startingTime >> (8 * b)));
    }
    EXPECT_EQ(engine->ItemContents(kEthernet, 14), table);
  };
  expectTable();
  // Drops the requests of the connect, so the two checks below see just the repeated update.
  engine->ClearRequestLog();
  module->UpdateUtcOffsetTable();
  EXPECT_TRUE(Requests(*engine, kEthernet, qyl::wire::kCmdWriteData).empty());
  EXPECT_TRUE(Requests(*engine, kEthernet, qyl::wire::kCmdWriteBlock).empty());

  module->ClockBase = At(2027, 2, 1, 12);  // daylight time across the turn of the year
  module->PcClockBase = FromQDateTime(clock.Now());
  module->UpdateUtcOffsetTable();
  expectTable();
  // Offsets count quarter hours and are negative east of Greenwich: eleven hours of daylight time
  // give -44.
  EXPECT_EQ(static_cast<int8_t>(engine->ItemContents(kEthernet, 14)[0]), -44);
}

TEST_F(SimSystemTest, TimeZoneTableNeverGoesBackInTimePastTheFieldsEnd) {
  TzSetting tz("CET-1CEST,M3.5.0,M10.5.0/3");
  Start();
  ASSERT_TRUE(module->Connect(3));
  module->SetControllerDate(EncodeDate(2028, 6, 1));
  const Bytes table = engine->ItemContents(kEthernet, 14);
  // From June 2028 row 0 ends in October 2028 and each pair of rows covers a year, so row 14 ends
  // in October 2035. Row 15 would end on 2036-03-30, 4299436800 s after 1900, which exceeds the
  // 4294967295 a four-byte field can hold.
  ASSERT_EQ(table.size(), 16u * 5);
  // Row 14 ends on 2035-10-28 (4286131200 s); row 15 keeps winter time until the field's end.
  EXPECT_EQ(Bytes(table.end() - 10, table.end()),
            (Bytes{0xF8, 0x00, 0x2C, 0x79, 0xFF, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(SimSystemTest, AZoneWithoutDaylightTimeLeavesTheTableAlone) {
  TzSetting tz("JST-9");
  Start();
  ASSERT_TRUE(module->Connect(3));
  // Without a change of time there are no rows to write, and the 80 bytes stay zero.
  EXPECT_EQ(engine->ItemContents(kEthernet, 14), Bytes(16 * 5, 0));
}

}  // namespace
