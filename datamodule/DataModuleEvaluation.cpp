// The controller's own output logic, mirrored while the PC holds the bus: sensor and XY programs
// from the live sensor values, black-out programs and lit light channels, merged with the manual
// switches into each output's state code and written to its power unit. Every comparison is made
// on raw values. At disconnection the timers go back to the main unit.
#include <algorithm>
#include <limits>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "datamodule/DelayedWrite.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/RawValues.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/TimeEncodings.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/DimmerTables.h"
#include "datamodule/layouts/MainUnitTables.h"
#include "datamodule/layouts/SensorTables.h"
#include "datamodule/layouts/XYTables.h"

namespace {

// The time limit sets kXYTimeLocked and LockXYProgram sets kXYUserLocked. Both keep the program
// from being evaluated until UnlockXYProgram sets it to kXYOff.
enum XYState : uint8_t { kXYOff = 0, kXYActive = 1, kXYTimeLocked = 2, kXYUserLocked = 3 };
constexpr int kMinutesPerDay = 1440;
// Upper bound for the seconds since a dose that are handed back.
constexpr int kMaxDoseSeconds = 65535;
constexpr int kDownloadMinMs = 20000;
constexpr int kDownloadMaxMs = 40000;
constexpr uint8_t kSmsStatusCode = 16;
constexpr uint8_t kSmsStatusOff = 0;

// A packed output reference: power-unit index × 16 + output.
int PowerUnitOf(int reference) { return reference >> 4; }
// Reference 35 is 2 × 16 + 3: power unit 2, output 3.
int OutputOf(int reference) { return reference & 0x0F; }

// Bit j mod 8 of column j ÷ 8 in the power unit's row of a manual-switch matrix.
bool ManualBit(TMsBaseData* item, int row, int output) {
  // The power unit is the Y index and the column the X index. Output 10 is bit 2 of column 1. A
  // place outside the matrix, or an item that is not a matrix, reads as not set.
  if (item->DataKind != dkMatrix || row >= item->GetDetectedDimensionY() || output / 8 >= item->GetDetectedDimensionX()) {
    return false;
  }
  return (ItemInt(item->GetMatrixElement(row, output / 8)) >> (output % 8) & 1) != 0;
}

}  // namespace

// The order matters: the sensor step clears the program requests and the XY step adds to them. The
// merge runs even before the first cycles are done and works with whatever states are there.
void TNauriDataModule::EvaluatePrograms() {
  if (SensorCycleDone) {
    EvaluateSensorPrograms();
    EvaluateXYPrograms();
    EvaluateBlackOutPrograms();
  }
  if (LightDimmerCycleDone) EvaluateLightSockets();
  MergeOutputStates();
}

void TNauriDataModule::EvaluateSensorPrograms() {
  if (!IsConnected() || PowerUnitLive.empty()) return;
  // Requests are built anew on each pass, so a program that has gone off leaves nothing behind. XY
  // programs write into the same list, so they have to come after this.
  for (TPowerUnitLive& live : PowerUnitLive) std::fill(live.ProgramStates.begin(), live.ProgramStates.end(), 0);
  TMsBaseData* programs = FindItem(*Master, "ProgrammiUscite");
  TMsBaseData* links = FindItem(*Master, "UsciteProgrammiSensori");
  const int rows = std::min(static_cast<int>(OutputProgramLive.size()), programs->GetDetectedDimensionX());
  for (int i = 0; i < rows; ++i) {
    // The control field holds the sensor number together with a flag that turns the reference into
    // a curve row.
    const int sensor = ItemInt(programs->GetVectorField(i, SensorProgram::kControl)) & SensorProgram::kSensorMask;
    // Selecting the sensor sets the transformation and the state code used further down, so it
    // precedes both.
    SelectSensor(sensor);
    if (sensor >= static_cast<int>(SensorLive.size())) {
      SetOutputProgramActive(i, 0);
      continue;
    }
    // Stays in force to the end of this turn, so the reference and the two deltas are read as raw
    // numbers like the sensor value.
    TransformationPaused raw(SelectedSensorTransformation);
    const int value = SensorLive[static_cast<size_t>(sensor)].Value;
    int reference = ItemInt(programs->GetVectorField(i, SensorProgram::kReference));
    // A value below kLowestSensorValue is treated as no value. With the curve flag, reference goes
    // in as a row number and comes out as the value for this time of day.
    if (value < kLowestSensorValue || ((ItemInt(programs->GetVectorField(i, SensorProgram::kControl)) & SensorProgram::kCurveFlag) &&
                                       !InterpolateReferenceCurve(reference))) {
      SetOutputProgramActive(i, 0);
      continue;
    }
    // Asked before the comparison, so a locked program cannot come on again. The call has already
    // set the state to 0.
    if (IsOutputProgramTimedOut(i)) continue;
    const TOutputProgramLive& program = OutputProgramLive[static_cast<size_t>(i)];
    const int deltaMin = ItemInt(programs->GetVectorField(i, SensorProgram::kDeltaMin));
    const int deltaMax = ItemInt(programs->GetVectorField(i, SensorProgram::kDeltaMax));
    int state = 0;
    if (IsDigitalSensorSelected()) {
      // A digital program stays on for its minimum time, counted from when it came on.
      const bool held = program.State == 1 && TickNow - program.StartTick <= static_cast<int64_t>(deltaMin) * 1000;
      // For a digital sensor, deltaMin is a time in seconds, not a margin: 30 holds a program that
      // has come on for 30000 ms even if the value changes back.
      state = value == reference || held ? 1 : 0;
    } else {
      // The margin counts for coming on and not for staying on. With reference 250, deltaMax 10
      // and deltaMin 5, state 2 begins at 261 and ends at 250, while state 1 begins at 244 and
      // also ends at 250.
      const int upper = program.State == 2 ? reference : reference + deltaMax;
      const int lower = program.State == 1 ? reference : reference - deltaMin;
      state = value > upper ? 2 : value < lower ? 1 : 0;
    }
    SetOutputProgramActive(i, state);
    if (state == 0) continue;
    // The links are searched from start to end for each program, so their rows need no order.
    for (int k = 0; k < links->GetDetectedDimensionX(); ++k) {
      const int link = ItemInt(links->GetVectorField(k, SensorProgramOutput::kProgram));
      if ((link & SensorProgramOutput::kProgramMask) != i) continue;
      const int output = ItemInt(links->GetVectorField(k, SensorProgramOutput::kOutput));
      TPowerUnitLive* live = FindPowerUnitLive(PowerUnitOf(output));
      if (!live) {
        // A link to a unit without live data makes the program itself inactive and clears its
        // start tick. Its remaining links are still served, because the local state is unchanged.
        SetOutputProgramActive(i, 0);
        continue;
      }
      if (OutputOf(output) >= MaxOutputs) continue;
      int& request = live->ProgramStates[static_cast<size_t>(OutputOf(output))];
      // A link with the above flag answers to state 2, one without it to state 1. A digital
      // program, whose active state is 1, therefore works through links without the flag.
      const bool wanted = (state == 2) == ((link & SensorProgramOutput::kAboveFlag) != 0);
      // Only a higher state code replaces a request, so at equal codes the program in the earlier
      // row stands. The link's on flag travels along, which means a request can also be for off.
      if ((request & kStateCode) < SelectedSensorStateCode && wanted) {
        request = SelectedSensorStateCode | (link & SensorProgramOutput::kOnFlag);
      }
    }
  }
}

void TNauriDataModule::SetOutputProgramActive(int row, int state) {
  if (row < 0 || row >= static_cast<int>(OutputProgramLive.size())) return;
  TOutputProgramLive& program = OutputProgramLive[static_cast<size_t>(row)];
  // The start tick is taken when the program leaves state 0 and kept while it stays on, even from
  // 2 to 1. On at tick 5000, it keeps 5000 until the state is 0 again.
  if (state == 0 || program.State == 0) program.StartTick = state != 0 ? TickNow : 0;
  program.State = static_cast<uint8_t>(state);
}

// A program active longer than its time limit is locked, and stays off until it is unlocked.
bool TNauriDataModule::IsOutputProgramTimedOut(int row) {
  // More than a query: it can lock the program, clear its lock and set its state to 0.
  // EvaluateSensorPrograms relies on this when it skips the row.
  if (!IsConnected() || row < 0 || row >= static_cast<int>(OutputProgramLive.size())) return false;
  TOutputProgramLive& program = OutputProgramLive[static_cast<size_t>(row)];
  const int64_t limit = TimeCodeToMilliseconds(
      static_cast<uint16_t>(FindItem(*Master, "ProgrammiUscite")->GetVectorField(row, SensorProgram::kMaxActivation)));
  // A limit of 0 means no limit and also releases a program locked under an earlier one.
  if (limit == 0) {
    program.Locked = false;
    return false;
  }
  if (!program.Locked) {
    // The program must have run longer than the limit: started at tick 1000 with a limit of 60000
    // ms, it is locked from tick 61001.
    if (program.State == 0 || program.StartTick + limit >= TickNow) return false;
    program.Locked = true;
    // Raised at the moment of locking and not on the later passes that find the program locked.
    ProgramLockedNow = true;
  }
  program.State = 0;
  return true;
}

// Releases all programs of one sensor, not a single row. A locked program is in state 0, so when
// it next comes on its time is counted afresh.
void TNauriDataModule::UnlockSensorPrograms(int sensor) {
  if (!IsConnected()) return;
  TMsBaseData* programs = FindItem(*Master, "ProgrammiUscite");
  const int rows = std::min(static_cast<int>(OutputProgramLive.size()), programs->GetDetectedDimensionX());
  for (int i = 0; i < rows; ++i) {
    if ((ItemInt(programs->GetVectorField(i, SensorProgram::kControl)) & SensorProgram::kSensorMask) != sensor) continue;
    OutputProgramLive[static_cast<size_t>(i)].Locked = false;
    OutputProgramLive[static_cast<size_t>(i)].StartTick = 0;
  }
}

bool TNauriDataModule::HasLockedSensorProgram(int sensor) {
  if (!IsConnected()) return false;
  TMsBaseData* programs = FindItem(*Master, "ProgrammiUscite");
  const int rows = std::min(static_cast<int>(OutputProgramLive.size()), programs->GetDetectedDimensionX());
  for (int i = 0; i < rows; ++i) {
    // The sensor number is masked out of the control field first, since the curve flag would
    // otherwise spoil the comparison.
    if ((ItemInt(programs->GetVectorField(i, SensorProgram::kControl)) & SensorProgram::kSensorMask) == sensor &&
        OutputProgramLive[static_cast<size_t>(i)].Locked) {
      return true;
    }
  }
  return false;
}

// The reference of a curve row at the controller's time of day, between the points around it;
// the last segment runs towards the first point.
bool TNauriDataModule::InterpolateReferenceCurve(int& reference) {
  // On entry reference is the row of the curve, on success the value. On failure it is left as it
  // was, and callers treat the program as having no usable reference.
  TMsBaseData* curves = FindItem(*Master, "CurveRiferimenti");
  const int row = reference;
  const int points = curves->GetDetectedDimensionX();
  // At least one and at most 1440 points keep the step at one minute or more, so the divisions
  // below cannot be by zero.
  if (!curves->GetDefined() || row < 0 || row >= curves->GetDetectedDimensionY() || points <= 0 ||
      points > kMinutesPerDay) {
    return false;
  }
  // The cast restores the sign, so points below zero take part in the calculation as negative
  // numbers.
  const auto point = [&](int k) { return static_cast<int16_t>(ItemInt(curves->GetMatrixElement(row, k))); };
  // The first point decides whether the curve counts as filled in.
  if (point(0) < kLowestSensorValue) return false;
  const int step = kMinutesPerDay / points;
  const int minute = TimeToSeconds(GetControllerTime()) / 60;
  // With 24 points the step is 60 minutes. At 10:30, minute 630, k is 10 and the fraction 30:
  // between points of 200 and 220 the reference is 210.
  int k = minute / step;
  const int fraction = minute % step;
  int next = k + 1;
  // This also catches the minutes left over when the points do not divide the day. With 7 points
  // the step is 205, and minute 1439 would give k 7, which is brought back to 6.
  if (k >= points - 1) {
    k = points - 1;
    next = 0;
  }
  // The product is formed before the division, because fraction divided by step in whole numbers
  // would be 0.
  reference = point(k) + fraction * (point(next) - point(k)) / step;
  return true;
}

// The three row tables are ordered by program: one forward cursor each.
void TNauriDataModule::EvaluateXYPrograms() {
  if (!IsConnected() || XYProgramLive.empty() || !HasXYPrograms()) return;
  TMsBaseData* times = FindItem(*Master, "TempoProgrammiComplessi");
  TMsBaseData* conditions = FindItem(*Master, "RelazioniProgrammiComplessi");
  TMsBaseData* outputs = FindItem(*Master, "UsciteProgrammiComplessi");
  TMsBaseData* doses = FindItem(*Master, "PompeProgrammiComplessi");
  TMsBaseData* window = FindItem(*Master, "TempoValiditaXY");
  // A table that is not defined counts as empty, so its rows are never read.
  const int conditionRows = conditions->GetDefined() ? conditions->GetDetectedDimensionX() : 0;
  const int outputRows = outputs->GetDefined() ? outputs->GetDetectedDimensionX() : 0;
  // Dose rows and their live timers share one index, so the shorter of the two sets the limit.
  const int doseRows = std::min(static_cast<int>(XYDosingLive.size()), doses->GetDefined() ? doses->GetDetectedDimensionX() : 0);
  const int programs = std::min(static_cast<int>(XYProgramLive.size()), times->GetDetectedDimensionX());
  // The window is compared in units of two seconds, so the last second of the day, 86399, becomes
  // 43199.
  const int halfSeconds = TimeToSeconds(GetControllerTime()) / 2;
  // The cursors are not moved back. A program that is skipped leaves its rows unread, and the next
  // one to reach the loops passes over them, because they run while the row's program is not above
  // p.
  int c = 0, o = 0, d = 0;
  for (int p = 0; p < programs; ++p) {
    TXYProgramLive& program = XYProgramLive[static_cast<size_t>(p)];
    if (ItemInt(times->GetVectorElement(p)) == XYProgramTime::kFree) {
      program.State = kXYOff;
      continue;
    }
    // A locked program keeps its state and requests nothing. The call itself turns an active
    // program that has passed its limit into a locked one.
    if (IsXYProgramLocked(p)) continue;
    // The window does not wrap past midnight.
    if (window->GetDefined() && p < window->GetDetectedDimensionX() &&
        (ItemInt(window->GetVectorField(p, XYWindow::kStart)) > halfSeconds ||
         ItemInt(window->GetVectorField(p, XYWindow::kEnd)) < halfSeconds)) {
      program.State = kXYOff;
      continue;
    }
    int code = 0, count = 0;
    bool all = true;
    // After a failed condition the rows are still walked and counted but no longer evaluated,
    // which brings the cursor to the next program.
    for (; c < conditionRows && ItemInt(conditions->GetVectorField(c, XYCondition::kProgram)) <= p; ++c) {
      if (ItemInt(conditions->GetVectorField(c, XYCondition::kProgram)) != p) continue;
      ++count;
      if (all) all = EvaluateXYCondition(c, code, p);
    }
    // A program without conditions is off; without the count it would be active, since nothing
    // made it fail.
    if (!all || count == 0) {
      program.State = kXYOff;
      continue;
    }
    // The start tick is set on the change to active alone, so time limits and minimum times count
    // from then.
    if (program.State != kXYActive) {
      program.State = kXYActive;
      program.StartTick = TickNow;
    }
    // Two or more conditions raise the code by one, so such a program wins over one that rests on
    // a single sensor with the same code.
    if (count > 1) ++code;
    for (; o < outputRows && ItemInt(outputs->GetVectorField(o, XYOutput::kProgram)) <= p; ++o) {
      if (ItemInt(outputs->GetVectorField(o, XYOutput::kProgram)) != p) continue;
      TPowerUnitLive* live = FindPowerUnitLive(ItemInt(outputs->GetVectorField(o, XYOutput::kPowerUnit)));
      const int state = ItemInt(outputs->GetVectorField(o, XYOutput::kState));
      const int output = state & XYOutput::kOutputMask;
      if (!live || output >= MaxOutputs) continue;
      int& request = live->ProgramStates[static_cast<size_t>(output)];
      // The comparison is strict, so a request already made with the same code stands, including
      // one from a sensor program.
      if ((request & kStateCode) < code) request = code | (state & XYOutput::kOnFlag);
    }
    for (; d < doseRows && ItemInt(doses->GetVectorField(d, XYDose::kProgram)) <= p; ++d) {
      TXYDosingLive& dosing = XYDosingLive[static_cast<size_t>(d)];
      // With an interval of 600, a dose is due once more than 600000 ms have passed since the last
      // one. A row not yet due is stepped over like a row of another program.
      if (ItemInt(doses->GetVectorField(d, XYDose::kProgram)) != p ||
          TickNow - dosing.LastDoseTick <=
              static_cast<int64_t>(ItemInt(doses->GetVectorField(d, XYDose::kInterval))) * 1000) {
        continue;
      }
      // Set before the module is looked up, so a dose that cannot be given also waits a full
      // interval before the next try.
      dosing.LastDoseTick = TickNow;
      const int module = ItemInt(doses->GetVectorField(d, XYDose::kModule));
      SelectPumpModule(module);
      TMsBaseData* dose = FindItem(*Pompa, "DoseManuale");
      const int pump = ItemInt(doses->GetVectorField(d, XYDose::kPump));
      // The selection is checked because asking for a module does not prove that it was selected,
      // and the item belongs to whichever module is.
      if (PumpModuleSelected && SelectedPumpModule == module && pump < dose->GetDetectedDimensionX()) {
        dose->SetVectorElement(pump, doses->GetVectorField(d, XYDose::kMillilitres));
      }
    }
  }
}

// A condition that cannot be judged, for lack of a sensor value or a curve, counts as not met. The
// code is raised when the condition holds. The program state read here is still that of the
// previous pass, as the caller changes it afterwards.
bool TNauriDataModule::EvaluateXYCondition(int row, int& code, int program) {
  TMsBaseData* conditions = FindItem(*Master, "RelazioniProgrammiComplessi");
  const int sensor = ItemInt(conditions->GetVectorField(row, XYCondition::kSensor));
  if (sensor >= static_cast<int>(SensorLive.size())) return false;
  SelectSensor(sensor);
  TransformationPaused raw(SelectedSensorTransformation);
  const int value = SensorLive[static_cast<size_t>(sensor)].Value;
  if (value < kLowestSensorValue) return false;
  const int condition = ItemInt(conditions->GetVectorField(row, XYCondition::kCondition));
  int reference = ItemInt(conditions->GetVectorField(row, XYCondition::kReference));
  if ((condition & XYCondition::kCurveFlag) && !InterpolateReferenceCurve(reference)) return false;
  const int comparison = condition & XYCondition::kComparisonMask;
  const int hysteresis = ItemInt(conditions->GetVectorField(row, XYCondition::kHysteresis));
  const TXYProgramLive& live = XYProgramLive[static_cast<size_t>(program)];
  bool hold = false;
  // One field has two meanings. With the flag, the rest is a minimum time in seconds that keeps an
  // active program on whatever the value does; without it, the field is a margin.
  if (hysteresis & XYCondition::kMinimumTimeFlag) {
    hold = live.State == kXYActive &&
           live.StartTick + static_cast<int64_t>(hysteresis & ~XYCondition::kMinimumTimeFlag) * 1000 > TickNow;
  } else if (live.State == kXYOff) {
    // The margin applies while the program is off. With comparison 1, reference 100 and margin 5
    // it comes on at 106, stays on down to 101 and goes off at 100.
    if (comparison == 1 || comparison == 3) reference += hysteresis;
    if (comparison == 2 || comparison == 4) reference -= hysteresis;
  }
  bool result = false;
  switch (comparison) {
    case 0: result = value == reference; break;
    case 1: result = value > reference; break;
    case 2: result = value < reference; break;
    case 3: result = value >= reference; break;
    case 4: result = value <= reference; break;
    default: break;
  }
  // The program ends up with the highest code among its sensors, so its most important condition
  // decides its rank.
  if (result || hold) code = std::max(code, SelectedSensorStateCode);
  return result || hold;
}

// Works from any state, so a program that is off can be locked before it ever runs.
void TNauriDataModule::LockXYProgram(int program) {
  if (!IsConnected() || program < 0 || program >= static_cast<int>(XYProgramLive.size())) return;
  XYProgramLive[static_cast<size_t>(program)].State = kXYUserLocked;
  XYProgramLive[static_cast<size_t>(program)].StartTick = 0;
}

// Off is the one state from which the next evaluation starts the program with a new start tick, so
// the time limit begins again.
void TNauriDataModule::UnlockXYProgram(int program) {
  if (!IsConnected() || program < 0 || program >= static_cast<int>(XYProgramLive.size())) return;
  XYProgramLive[static_cast<size_t>(program)].State = kXYOff;
  XYProgramLive[static_cast<size_t>(program)].StartTick = 0;
}

// Both kinds of lock answer true. An active program is measured against its limit here and becomes
// time-locked when it has run longer, so the call can change its state.
bool TNauriDataModule::IsXYProgramLocked(int program) {
  if (!IsConnected() || program < 0 || program >= static_cast<int>(XYProgramLive.size())) return false;
  TXYProgramLive& live = XYProgramLive[static_cast<size_t>(program)];
  if (live.State == kXYOff) return false;
  if (live.State == kXYTimeLocked || live.State == kXYUserLocked) return true;
  TMsBaseData* times = FindItem(*Master, "TempoProgrammiComplessi");
  if (program >= times->GetDetectedDimensionX()) return false;
  const int64_t limit = TimeCodeToMilliseconds(static_cast<uint16_t>(times->GetVectorElement(program)));
  // A limit of 0 means no limit. A program exactly at its limit is not yet locked.
  if (limit == 0 || live.StartTick + limit >= TickNow) return false;
  live.State = kXYTimeLocked;
  ProgramLockedNow = true;
  return true;
}

void TNauriDataModule::EvaluateBlackOutPrograms() {
  if (!IsConnected() || PowerUnitLive.empty()) return;
  // Cleared before the tables are checked, so states from an earlier pass do not survive when the
  // tables are undefined.
  for (TPowerUnitLive& live : PowerUnitLive) std::fill(live.BlackOutStates.begin(), live.BlackOutStates.end(), 0);
  TMsBaseData* counters = FindItem(*Master, "ContatoriBlackOut");
  TMsBaseData* programs = FindItem(*Master, "ProgrammiBlackOut");
  // Element 1 of the counters is read next, so at least two elements are required.
  if (!counters->GetDefined() || !programs->GetDefined() || counters->GetDetectedDimensionX() < 2) return;
  const int blackOut = ItemInt(counters->GetVectorElement(1));
  for (int row = 0; row < programs->GetDetectedDimensionX(); ++row) {
    const int wait = ItemInt(programs->GetVectorField(row, BlackOutProgram::kWait));
    // The black-out must have been longer than the row's duration, and the wait must not be over.
    // With duration 60 and wait 300, a counter of 61 holds the output at 299 elapsed seconds and
    // releases it at 300. A wait of 0 turns the row off.
    if (wait <= 0 || blackOut <= ItemInt(programs->GetVectorField(row, BlackOutProgram::kDuration)) ||
        GetBlackOutElapsedSeconds() >= wait) {
      continue;
    }
    const int output = ItemInt(programs->GetVectorField(row, BlackOutProgram::kOutput));
    TPowerUnitLive* live = FindPowerUnitLive(PowerUnitOf(output));
    if (live && OutputOf(output) < MaxOutputs) live->BlackOutStates[static_cast<size_t>(OutputOf(output))] = kStateBlackOut;
  }
}

void TNauriDataModule::EvaluateLightSockets() {
  if (!IsConnected() || PowerUnitLive.empty()) return;
  for (TPowerUnitLive& live : PowerUnitLive) std::fill(live.LightSocketStates.begin(), live.LightSocketStates.end(), 0);
  TMsBaseData* sockets = FindItem(*Master, "PresaLuce");
  if (!sockets->GetDefined() || sockets->DataKind != dkMatrix) return;
  TMsBaseData* definitions = FindItem(*Master, "DefinizioneDimmerLuce");
  TMsBaseData* lights = FindItem(*DimmerLuce, "StatoLuce");
  // The loop changes the selected light dimmer, and the last line puts this one back.
  const int remembered = SelectedLightDimmer;
  const int rows = std::min(definitions->GetDetectedDimensionX(), sockets->GetDetectedDimensionY());
  for (int i = 0; i < rows; ++i) {
    SelectLightDimmer(i);
    // A dimmer that could not be selected, or whose levels are not loaded, is passed over, so its
    // sockets keep the cleared state.
    if (!LightDimmerSelected || SelectedLightDimmer != i || !lights->GetLoaded()) continue;
    // The smallest of the three sizes is used, since the definition row may name more channels
    // than the matrix or the state table holds.
    const int channels = std::min({ItemInt(definitions->GetVectorField(i, ModuleDefinition::kCount)), sockets->GetDetectedDimensionX(),
                                   lights->GetDetectedDimensionX()});
    for (int j = 0; j < channels; ++j) {
      const int powerUnit = ItemInt(sockets->GetMatrixField(i, j, LightSocket::kPowerUnit));
      const int output = ItemInt(sockets->GetMatrixField(i, j, LightSocket::kOutput));
      TPowerUnitLive* live = powerUnit == LightSocket::kNone ? nullptr : FindPowerUnitLive(powerUnit);
      // Dark channels write nothing, so an output shared by several channels is on as long as one
      // of them is lit.
      if (live && output < MaxOutputs && ItemInt(lights->GetVectorField(j, DimmerChannelState::kLevel)) != 0) {
        live->LightSocketStates[static_cast<size_t>(output)] = kStateLightSocket | kStateOn;
      }
    }
  }
  SelectLightDimmer(remembered);
}

// Each changed output state goes to its unit at once; the whole vector again at a random moment
// 20 to 40 s after the last one.
void TNauriDataModule::MergeOutputStates() {
  if (!IsConnected()) return;
  TMsBaseData* manual = FindItem(*Master, "UsciteManuale");
  TMsBaseData* manualOn = FindItem(*Master, "StatoUsciteManuale");
  TMsBaseData* states = FindItem(*Ciabatta, "StatoUscite");
  TMsBaseData* reported = FindItem(*Ciabatta, "StatoUsciteC");
  TMsBaseData* outputCount = FindItem(*Ciabatta, "NUscite");
  // Both ends of the distribution are included, hence the 1 taken off the upper one.
  std::uniform_int_distribution<int64_t> interval(kDownloadMinMs, kDownloadMaxMs - 1);
  for (TPowerUnitLive& live : PowerUnitLive) {
    SelectPowerUnit(live.PowerUnitIndex);
    // A unit that is not selected or not loaded is skipped without a new download time, so it is
    // served as soon as it is back.
    if (!PowerUnitSelected || !states->GetLoaded()) continue;
    // Fixed before the outputs are written; the full download then follows the changes and carries
    // them as well.
    const bool due = live.NextDownloadTick < TickNow;
    const int outputs = std::min({ItemInt(outputCount->GetValue()), MaxOutputs, states->GetDetectedDimensionX()});
    const bool ownSockets = !LightDimmerCycleDone && reported->GetLoaded();
    for (int j = 0; j < outputs; ++j) {
      const auto at = static_cast<size_t>(j);
      // The codes are compared without the on flag, so an off request can outrank an on request.
      const int program = live.ProgramStates[at] & kStateCode;
      int state = live.ProgramStates[at];
      if ((live.BlackOutStates[at] & kStateCode) > program) state = live.BlackOutStates[at];
      if ((live.LightSocketStates[at] & kStateCode) > program) state = live.LightSocketStates[at];
      // The unit's own light-socket state stands until the light dimmers have been polled.
      if (ownSockets && j < reported->GetDetectedDimensionX() &&
          (ItemInt(reported->GetVectorElement(j)) & kStateCode) == kStateLightSocket) {
        state = kStateLightSocket | kStateOn;
      }
      // Tested last and without comparing codes: a manual switch overrides all the programs. A
      // second matrix tells whether it holds the output on or off.
      if (ManualBit(manual, live.PowerUnitIndex, j)) {
        state = kStateManual | (ManualBit(manualOn, live.PowerUnitIndex, j) ? kStateOn : 0);
      }
      // The test keeps unchanged outputs from being written on each pass.
      if (state != ItemInt(states->GetVectorElement(j))) states->SetVectorElement(j, state);
    }
    if (due) {
      // Each unit draws its own interval, so the units' full downloads do not keep to a common
      // beat.
      live.NextDownloadTick = TickNow + interval(RandomGenerator);
      states->Download();
    }
  }
}

// The last sensor values and the XY timers go back to the main unit, which carries on with them.
// A lost link fails these writes: the connection is closing, so they raise no error event.
void TNauriDataModule::HandBackProgramState() {
  if (!IsConnected() || CommunicationAborted) return;
  // Nothing in this method turns the error events on again.
  QylDataList->ErrorsEnabled = false;
  TMsBaseData* handed = FindItem(*Master, "ValoriSensoriLetti");
  TMsBaseData* sensors = FindItem(*Master, "DefinizioneSensori");
  TMsBaseData* values = FindItem(*Sensore, "ValoreSensore");
  if (handed->GetDefined() && sensors->GetLoaded()) {
    DelayedWrite once(*handed);
    const int rows = std::min(sensors->GetDetectedDimensionX(), handed->GetDetectedDimensionX());
    for (int i = 0; i < rows; ++i) {
      SelectSensor(i);
      // The probe value is read from the selected sensor module, so that module has to be selected
      // for each row, even when two rows share it.
      if (!IsValidSlaveAddress(SelectedSensorAddress) || !Sensore->SelectIfValidAddress(SelectedSensorAddress)) continue;
      // A probe without a value keeps its row and what the main unit holds for it.
      if (!values->GetLoaded() || SelectedSensorProbe < 0 || SelectedSensorProbe >= values->GetDetectedDimensionX()) {
        continue;
      }
      handed->SetVectorElement(i, values->GetVectorElement(SelectedSensorProbe));
    }
  }
  if (HasXYPrograms()) {
    TMsBaseData* activations = FindItem(*Master, "ContatoriAttivazioneXY");
    if (activations->GetDefined() && !XYProgramLive.empty()) {
      DelayedWrite once(*activations);
      const int count = std::min(static_cast<int>(XYProgramLive.size()), activations->GetDetectedDimensionX());
      for (int i = 0; i < count; ++i) {
        const TXYProgramLive& live = XYProgramLive[static_cast<size_t>(i)];
        // An inactive program hands back 0. The two locks use reserved values in place of a time,
        // so the kind of lock is kept.
        int counter = 0;
        if (live.State == kXYTimeLocked) counter = XYActivationCounter::kTimeLocked;
        if (live.State == kXYUserLocked) counter = XYActivationCounter::kUserLocked;
        if (live.State == kXYActive) {
          // The time is limited before it is narrowed to int, as a very long run would otherwise
          // overflow.
          const int64_t running = std::min<int64_t>(TickNow - live.StartTick, std::numeric_limits<int>::max());
          counter = MillisecondsToTimeCode(static_cast<int>(running));
        }
        activations->SetVectorElement(i, counter);
      }
    }
    TMsBaseData* doses = FindItem(*Master, "ContatoriDosaggiXY");
    if (doses->GetDefined() && !XYDosingLive.empty()) {
      DelayedWrite once(*doses);
      const int count = std::min(static_cast<int>(XYDosingLive.size()), doses->GetDetectedDimensionX());
      for (int i = 0; i < count; ++i) {
        // Whole seconds are handed back: a dose 90500 ms ago gives 90. A negative span becomes 0
        // and anything above 65535 stays at 65535.
        const int64_t seconds = (TickNow - XYDosingLive[static_cast<size_t>(i)].LastDoseTick) / 1000;
        doses->SetVectorElement(i, static_cast<double>(std::clamp<int64_t>(seconds, 0, kMaxDoseSeconds)));
      }
    }
  }
  // Sent in any case once the link has been found usable, even when none of the tables above is
  // defined.
  SendSmsStatusCommand(kSmsStatusOff, kSmsStatusCode);
}
