// The pump-dimmer program table built at connection from the simulated pump dimmer's programs:
// each usable program reduced to its ramp, sorted, and the queries the pump-dimmer page makes.
#include "tests/datamodule/LiveSystemFixture.h"

namespace {

constexpr uint16_t kPrograms = 1, kAttributes = 3;

// A ProgrammiDimmerPompe row; segments not given end the program (percentage 255).
Bytes Row(int program, int pump, int type, int start, int end, std::vector<int> ends, std::vector<int> percentages) {
  Bytes row{static_cast<uint8_t>(program), static_cast<uint8_t>(pump), static_cast<uint8_t>(type),
            static_cast<uint8_t>(start), static_cast<uint8_t>(start >> 8), static_cast<uint8_t>(end),
            static_cast<uint8_t>(end >> 8), 0x7F};
  ends.resize(12, 0);
  percentages.resize(12, 255);
  for (int e : ends) row.insert(row.end(), {static_cast<uint8_t>(e), static_cast<uint8_t>(e >> 8)});
  for (int p : percentages) row.push_back(static_cast<uint8_t>(p));
  return row;
}

using DimmerPumpProgramsTest = LiveSystemTest;

TEST_F(DimmerPumpProgramsTest, UsableProgramsAreSortedByProgramAndRampStart) {
  Connect([this] {
    Bytes rows;
    for (const Bytes& row : {
             Row(2, 0, 0, 10, 20, {50, 100, 150, 200, 250}, {20, 50, 100, 90, 10}),  // ramp from 100
             Row(1, 1, 1, 10, 20, {100, 300, 400, 500, 600}, {20, 50, 80, 70, 60}),  // ramp from 300
             Row(2, 1, 2, 10, 20, {10, 50, 60, 70, 80}, {10, 60, 100, 20, 10}),      // ramp from 50
             Row(3, 0, 0, 10, 20, {10, 20, 30}, {100, 20, 10}),           // starts at its highest power
             Row(4, 0, 0, 10, 10, {10, 20, 30, 40}, {20, 50, 100, 10}),   // starts when it ends
             Row(5, 0, 4, 10, 20, {10, 20, 30, 40}, {20, 50, 100, 10}),   // no such type
             Row(6, 5, 0, 10, 20, {10, 20, 30, 40}, {20, 50, 100, 10}),   // no such pump
             Row(7, 0, 0, 10, 20, {10, 20, 30}, {20, 50, 100}),           // its fall ends before its start
         }) {
      rows.insert(rows.end(), row.begin(), row.end());
    }
    ASSERT_TRUE(engine->SetItemContents(kPumpDimmer, kPrograms, rows));
    ASSERT_TRUE(engine->SetItemContents(kPumpDimmer, kAttributes, {10, 100, 6}));
  });
  ASSERT_EQ(module->DimmerPumpProgramCapacity, 4 * 8);
  ASSERT_EQ(module->CountDimmerPumpPrograms(-1), 3);
  const struct {
    int program, pump, type, minimum, maximum;
    uint32_t rampStart, riseEnd, peakEnd, fallEnd;
  } expected[] = {
      {1, 1, 1, 20, 80, 300, 100, 200, 300},
      {2, 1, 2, 10, 100, 50, 10, 20, 30},
      {2, 0, 0, 10, 100, 100, 50, 100, 150},
  };
  for (int i = 0; i < 3; ++i) {
    const TDimmerPumpProgramRecord* r = module->GetDimmerPumpProgramRecord(i);
    const auto& e = expected[i];
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::vector<int>({r->Program, r->Pump, r->Type, r->MinPercentage, r->MaxPercentage, r->Module}),
              std::vector<int>({e.program, e.pump, e.type, e.minimum, e.maximum, 0}))
        << i;
    EXPECT_EQ(std::vector<uint32_t>({r->RampStart, r->RiseEnd, r->PeakEnd, r->FallEnd, r->StartTime, r->EndTime}),
              std::vector<uint32_t>({e.rampStart, e.riseEnd, e.peakEnd, e.fallEnd, 10, 20}))
        << i;
  }
  EXPECT_EQ(module->GetDimmerPumpProgramRecord(3)->Program, 255);
  EXPECT_EQ(module->GetDimmerPumpProgramRecord(32), nullptr);
  EXPECT_EQ(module->GetDimmerPumpProgramRecord(-1), nullptr);
  EXPECT_EQ(module->CountDimmerPumpPrograms(2), 2);
  EXPECT_EQ(module->CountDimmerPumpPrograms(32), 255);
  EXPECT_EQ(module->FindDimmerPumpProgram(2), 1);
  EXPECT_EQ(module->FindDimmerPumpProgram(9), 255);

  // Ready: every pump of the program reported state bit 0 at the last poll.
  module->PumpDimmerLive[0].Flags = {1, 3, -1, -1};
  EXPECT_EQ(module->AreDimmerPumpProgramPumpsReady(2), 1);
  module->PumpDimmerLive[0].Flags = {1, 2, -1, -1};
  EXPECT_EQ(module->AreDimmerPumpProgramPumpsReady(2), 0);
  module->PumpDimmerLive[0].Flags = {-1, -1, -1, -1};
  EXPECT_EQ(module->AreDimmerPumpProgramPumpsReady(1), 0);
  EXPECT_EQ(module->AreDimmerPumpProgramPumpsReady(9), 1);
  EXPECT_EQ(module->AreDimmerPumpProgramPumpsReady(33), -2);

  // A copy goes to its sorted place, an invalid record nowhere; a cleared record is free.
  TDimmerPumpProgramRecord record = *module->GetDimmerPumpProgramRecord(0);
  EXPECT_TRUE(module->InsertDimmerPumpProgramRecord(&record));
  EXPECT_EQ(module->CountDimmerPumpPrograms(1), 2);
  record.Type = 4;
  EXPECT_FALSE(module->InsertDimmerPumpProgramRecord(&record));
  TNauriDataModule::ClearDimmerPumpProgramRecord(&record);
  EXPECT_EQ(record.Program, 255);
  EXPECT_EQ(record.FallEnd, 0xFFFFu);
  EXPECT_FALSE(module->InsertDimmerPumpProgramRecord(&record));
  module->Disconnect();
  EXPECT_EQ(module->GetDimmerPumpProgramRecord(0), nullptr);
  EXPECT_EQ(module->DimmerPumpProgramCapacity, 0);
}

// A peak among the last segments in use still has its fall within the table; only a peak whose
// fall would lie past the table's twelve segments leaves the program out.
TEST_F(DimmerPumpProgramsTest, AProgramPeakingInItsLastSegmentsIsKeptWhileItsFallLiesWithinTheTable) {
  const std::vector<int> ends{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  Connect([&] {
    Bytes rows;
    for (const Bytes& row : {
             Row(1, 0, 0, 10, 20, ends, {20, 30, 40, 50, 55, 60, 65, 70, 75, 100}),      // peak in its last segment
             Row(2, 0, 0, 10, 20, ends, {20, 30, 40, 50, 55, 60, 65, 70, 75, 80, 100}),  // fall past the table
         }) {
      rows.insert(rows.end(), row.begin(), row.end());
    }
    for (int free = 2; free < 8; ++free) {
      const Bytes row = Row(255, 0, 0, 0, 0, {}, {});
      rows.insert(rows.end(), row.begin(), row.end());
    }
    ASSERT_TRUE(engine->SetItemContents(kPumpDimmer, kPrograms, rows));
    ASSERT_TRUE(engine->SetItemContents(kPumpDimmer, kAttributes, {10, 100, 11}));
  });
  ASSERT_EQ(module->CountDimmerPumpPrograms(-1), 1);
  const TDimmerPumpProgramRecord* r = module->GetDimmerPumpProgramRecord(0);
  EXPECT_EQ(std::vector<int>({r->Program, r->MinPercentage, r->MaxPercentage}), std::vector<int>({1, 20, 100}));
  EXPECT_EQ(std::vector<uint32_t>({r->RampStart, r->RiseEnd, r->PeakEnd, r->FallEnd}),
            std::vector<uint32_t>({90, 10, 20, 30}));
}

}  // namespace
