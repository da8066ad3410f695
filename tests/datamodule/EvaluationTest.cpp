// The programs the module evaluates while it holds the bus, on the default installation: sensor
// programs with their hysteresis and hold, the merge of every request into the output states
// written to the power units, XY programs with their window, dosing and reference curves.
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "tests/datamodule/LiveSystemFixture.h"

namespace {

class EvaluationTest : public LiveSystemTest {
 protected:
  // Sensor 0 (a temperature probe, state code 90) runs program 0: reference 250, 5 below, 10
  // above; below it switches output 2 of power unit 0, above it output 3. Sensor 3 is digital and
  // runs program 1: reference 1, held on for 30 s.
  void ConnectWithPrograms() {
    Connect([this] {
      Patch(kMainUnit, kSensorDefinitions, 9, {5});
      Patch(kMainUnit, kSensorPrograms, 0, {0, 250, 0, 5, 10, 0, 0, 3, 1, 0, 30, 0, 0, 0});
      Patch(kMainUnit, kSensorProgramOutputs, 0, {0x00, 0x02, 0x40, 0x03, 0x01, 0x04});
    });
  }
  void Evaluate(int sensor, int value, int64_t ms = 250) {
    module->SensorLive[static_cast<size_t>(sensor)].Value = value;
    module->TickNow += ms;
    module->EvaluateSensorPrograms();
  }
  int Requested(int output) const { return module->PowerUnitLive[0].ProgramStates[static_cast<size_t>(output)]; }
};

TEST_F(EvaluationTest, AnAnalogProgramSwitchesWithItsHysteresis) {
  ConnectWithPrograms();
  const struct {
    int value, state, below, above;
  } steps[] = {{261, 2, 0, 90}, {255, 2, 0, 90}, {250, 0, 0, 0}, {244, 1, 90, 0}, {249, 1, 90, 0}, {250, 0, 0, 0},
               {-0x7FF1, 0, 0, 0}};
  for (const auto& s : steps) {
    Evaluate(0, s.value);
    EXPECT_EQ(module->OutputProgramLive[0].State, s.state) << s.value;
    EXPECT_EQ(Requested(2), s.below) << s.value;
    EXPECT_EQ(Requested(3), s.above) << s.value;
  }
}

TEST_F(EvaluationTest, ADigitalProgramIsHeldOnlyOnceItCameOn) {
  ConnectWithPrograms();
  module->TickNow = 0;  // the clock near its start: a program that never came on stays off
  Evaluate(3, 0, 100);
  EXPECT_EQ(module->OutputProgramLive[1].State, 0);
  Evaluate(3, 1, 1000);
  ASSERT_EQ(module->OutputProgramLive[1].State, 1);
  EXPECT_EQ(Requested(4), 110);
  Evaluate(3, 0, 29000);
  EXPECT_EQ(module->OutputProgramLive[1].State, 1);
  Evaluate(3, 0, 1000);
  EXPECT_EQ(module->OutputProgramLive[1].State, 1);  // 30 s since it came on
  Evaluate(3, 0, 1);
  EXPECT_EQ(module->OutputProgramLive[1].State, 0);
}

TEST_F(EvaluationTest, ProgramsLockAfterTheirTimeLimitUntilUnlocked) {
  Connect([this] {
    Patch(kMainUnit, kSensorPrograms, 0, {0, 250, 0, 5, 10, 60, 0});  // at most 60 s
    Patch(kMainUnit, kSensorProgramOutputs, 0, {0x00, 0x02});
  });
  Evaluate(0, 200);
  ASSERT_EQ(module->OutputProgramLive[0].State, 1);
  Evaluate(0, 200, 60000);
  EXPECT_FALSE(module->HasLockedSensorProgram(0));
  module->ProgramLockedNow = false;
  Evaluate(0, 200, 1);
  EXPECT_TRUE(module->HasLockedSensorProgram(0));
  EXPECT_TRUE(module->ProgramLockedNow);
  EXPECT_EQ(module->OutputProgramLive[0].State, 0);
  EXPECT_EQ(Requested(2), 0);
  EXPECT_EQ(module->GetStatusFlags() & 0x100, 0x100);
  module->UnlockSensorPrograms(0);
  Evaluate(0, 200);
  EXPECT_EQ(module->OutputProgramLive[0].State, 1);
}

// Black-out 50 loses against a program and a light socket; the unit's own socket state stands
// until the light dimmers were polled; a manual switch wins over everything.
TEST_F(EvaluationTest, TheMergeWritesTheWinningRequestOfEachOutput) {
  Connect([this] {
    Patch(kMainUnit, kUsciteManuale, 0, {0x18});
    Patch(kMainUnit, kStatoUsciteManuale, 0, {0x10});
    Patch(kPowerUnit1, kOutputStatesRead, 5, {0xC1});
  });
  module->SelectPowerUnit(0);
  ASSERT_TRUE(FindItem(*module->Ciabatta, "StatoUsciteC")->LoadCurrentDeviceData());
  TPowerUnitLive& unit = module->PowerUnitLive[0];
  unit.BlackOutStates = {50, 50, 50, 0, 0, 0, 0, 0};
  unit.ProgramStates = {0, 90, 0, 90, 0, 0, 0, 0};
  unit.LightSocketStates = {0, 0, 193, 0, 0, 0, 0, 0};
  module->TickNow += 250;
  module->MergeOutputStates();
  EXPECT_EQ(engine->ItemContents(kPowerUnit1, kPowerUnitStates), (Bytes{50, 90, 193, 120, 248, 193, 0, 0}));

  module->LightDimmerCycleDone = true;
  engine->ClearRequestLog();
  module->TickNow += 250;
  module->MergeOutputStates();
  EXPECT_EQ(engine->ItemContents(kPowerUnit1, kPowerUnitStates), (Bytes{50, 90, 193, 120, 248, 0, 0, 0}));
  EXPECT_EQ(Writes(engine->RequestLog(), kPowerUnit1, kPowerUnitStates), 1);  // the changed element only
}

class XYTest : public LiveSystemTest {
 protected:
  // XY program 0: sensor 0 above 100 and at most 400 switches output 6 of power unit 0 on and
  // doses 5 ml with pump 1 every 600 s, all day.
  void ConnectWithXYProgram(const Bytes& window = {0, 0, 0xBF, 0xA8}) {
    Connect([&] {
      Patch(kMainUnit, kXYTimes, 0, {0, 0});
      Patch(kMainUnit, kXYConditions, 0, {0, 0, 1, 100, 0, 0, 0, 0, 0, 4, 0x90, 0x01, 0, 0});
      Patch(kMainUnit, kXYOutputs, 0, {0, 0, 0x86});
      Patch(kMainUnit, kXYPumps, 0, {0, 0, 1, 5, 0, 0x58, 0x02});
      Patch(kMainUnit, kXYWindow, 0, window);
    });
    module->SensorCycleDone = true;
  }
  void SetControllerTime(int hour, int minute) {
    module->PcClockBase = FromQDateTime(clock.Now());
    module->ClockBase = EncodeDate(2027, 5, 19) + EncodeTime(hour, minute, 0, 0);
  }
  void Evaluate(int value, int64_t ms = 250) {
    module->SensorLive[0].Value = value;
    module->TickNow += ms;
    module->EvaluateSensorPrograms();
    module->EvaluateXYPrograms();
  }
};

TEST_F(XYTest, TwoTrueConditionsRequestTheNextCode) {
  ConnectWithXYProgram();
  Evaluate(150);
  EXPECT_EQ(module->XYProgramLive[0].State, 1);
  EXPECT_EQ(module->PowerUnitLive[0].ProgramStates[6], 91 | 0x80);
  Evaluate(500);
  EXPECT_EQ(module->XYProgramLive[0].State, 0);
  EXPECT_EQ(module->PowerUnitLive[0].ProgramStates[6], 0);
}

TEST_F(XYTest, AWindowAcrossMidnightIsNeverOpen) {
  ConnectWithXYProgram({0xA0, 0x8C, 0x20, 0x1C});  // 20:00 to 04:00 in 2-second units
  for (int hour : {1, 12, 21}) {
    SetControllerTime(hour, 0);
    Evaluate(150);
    EXPECT_EQ(module->XYProgramLive[0].State, 0) << hour;
  }
}

TEST_F(XYTest, DosesComeAtMostOnceAnInterval) {
  ConnectWithXYProgram();
  std::vector<int64_t> doses;
  for (int minute = 1; minute <= 25; ++minute) {
    engine->ClearRequestLog();
    Evaluate(150, 60000);
    if (Writes(engine->RequestLog(), kPumps, kDoseManuale) > 0) doses.push_back(module->TickNow - module->ConnectTick);
  }
  EXPECT_EQ(doses, (std::vector<int64_t>{660000, 1320000}));
  EXPECT_EQ(engine->ItemContents(kPumps, kDoseManuale)[2], 5);
}

TEST_F(XYTest, AReferenceCurveRunsFromItsLastPointToItsFirst) {
  Connect([this] {
    Patch(kMainUnit, kCurves, 0, {160, 0});
    Patch(kMainUnit, kCurves, 23 * 2, {100, 0});
  });
  SetControllerTime(23, 59);
  int reference = 0;
  ASSERT_TRUE(module->InterpolateReferenceCurve(reference));
  EXPECT_EQ(reference, 159);
  reference = 4;  // beyond the four curves
  EXPECT_FALSE(module->InterpolateReferenceCurve(reference));
}

}  // namespace
