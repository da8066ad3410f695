// The live tables of the connected system: built when the main unit's data have been read, with
// the program timers the main unit handed back, and freed at disconnection; and the queries the
// pages make of them.
#include <algorithm>
#include <limits>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/TimeEncodings.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/MainUnitTables.h"
#include "datamodule/layouts/XYTables.h"

namespace {

// Sizes the live tables from the dimensions detected in the main unit's definitions, so those must
// be read before BuildLiveStateTables runs. Program and dosing counters are turned into start
// ticks relative to ConnectTick. Power units that are absent get no entry, so a power unit's entry
// carries its definition row; pump modules and dimmers keep an empty entry for an absent row, so
// position and row agree. Queries that find no entry give a neutral answer such as false, -1 or 0,
// which covers the time before a build and after FreeLiveStateTables.
enum SequenceMode { kWaitStep = 0, kPowerUnitStep = 1, kSensorStep = 2, kPumpStep = 3 };
// What TXYProgramLive::State is set to here; the two locked states come from counter values above
// the running range.
enum XYState : uint8_t { kXYOff = 0, kXYActive = 1, kXYTimeLocked = 2, kXYUserLocked = 3 };
// The lowest 64-bit value, so no tick lies before it. Compare against it: subtracting it from a
// tick of zero or more overflows.
constexpr int64_t kDueAtOnce = std::numeric_limits<int64_t>::min();

bool IsDefinedAndLoaded(TMsBaseData* item) { return item->GetDefined() && item->GetLoaded(); }

}  // namespace

// Starts by freeing, so a second call builds afresh instead of appending to the vectors. The power
// units come before the output programs, which are given entries only when a power unit is
// present.
void TNauriDataModule::BuildLiveStateTables() {
  FreeLiveStateTables();
  // A preset start value makes the random sequence repeatable; without one the seed comes from the
  // system.
  RandomGenerator = std::mt19937(LiveStateRandomStart ? *LiveStateRandomStart : std::random_device{}());

  const int powerUnits = FindItem(*Master, "DefinizioneCiabatte")->GetDetectedDimensionX();
  // A first pass finds the widest present unit, because the second pass gives every unit that many
  // outputs: units with 4 and 8 outputs both get vectors of 8.
  for (int row = 0; row < powerUnits; ++row) {
    if (IsValidSlaveAddress(ItemInt(GetPowerUnitDefinition(row, 0)))) {
      MaxOutputs = std::max(MaxOutputs, ItemInt(GetPowerUnitDefinition(row, 1)));
    }
  }
  for (int row = 0; row < powerUnits && MaxOutputs > 0; ++row) {
    if (!IsValidSlaveAddress(ItemInt(GetPowerUnitDefinition(row, 0)))) continue;
    // The loop moves the power unit selection and does not put it back, so callers must not count
    // on the one they had.
    SelectPowerUnit(row);
    const auto outputs = static_cast<size_t>(MaxOutputs);
    // The row is stored because absent units are left out: with rows 0 and 2 present, row 2 is
    // entry 1 and its PowerUnitIndex is 2.
    PowerUnitLive.push_back({std::vector<int>(outputs, kStateNoRequest), std::vector<int>(outputs, kStateNoRequest),
                             std::vector<int>(outputs, kStateNoRequest), std::vector<int>(outputs, kStateNoData),
                             kDueAtOnce, row});
  }
  TMsBaseData* programs = FindItem(*Master, "ProgrammiUscite");
  if (!PowerUnitLive.empty() && programs->GetDefined()) {
    // The clamp matters: a negative dimension cast to size_t would ask for an enormous vector.
    OutputProgramLive.resize(static_cast<size_t>(std::max(0, programs->GetDetectedDimensionX())));
  }

  if (HasXYPrograms()) {
    TMsBaseData* counters = FindItem(*Master, "ContatoriAttivazioneXY");
    const bool counted = IsDefinedAndLoaded(counters);
    const int xyPrograms = FindItem(*Master, "TempoProgrammiComplessi")->GetDetectedDimensionX();
    for (int i = 0; i < xyPrograms; ++i) {
      TXYProgramLive live;
      // Programs beyond the end of the counter table, or without a loaded one, keep the defaults
      // of TXYProgramLive.
      if (counted && i < counters->GetDetectedDimensionX()) {
        live.Counter = ItemInt(counters->GetVectorElement(i));
        // One number carries both state and elapsed time: idle, a time code up to kLastRunning, or
        // a lock code above it.
        if (live.Counter == XYActivationCounter::kIdle) {
          live.State = kXYOff;
        } else if (live.Counter <= XYActivationCounter::kLastRunning) {
          live.State = kXYActive;
          // Dates the start back from the connection: a code worth 90000 ms at ConnectTick 500000
          // gives 410000. The result may be negative if the program began before tick zero.
          live.StartTick = ConnectTick - static_cast<int64_t>(TimeCodeToMilliseconds(live.Counter));
        } else {
          live.State = live.Counter == XYActivationCounter::kUserLocked ? kXYUserLocked : kXYTimeLocked;
        }
      }
      XYProgramLive.push_back(live);
    }
    TMsBaseData* dosings = FindItem(*Master, "PompeProgrammiComplessi");
    TMsBaseData* doseCounters = FindItem(*Master, "ContatoriDosaggiXY");
    const bool doseCounted = IsDefinedAndLoaded(doseCounters);
    for (int i = 0; dosings->GetDefined() && i < dosings->GetDetectedDimensionX(); ++i) {
      TXYDosingLive live;
      if (doseCounted && i < doseCounters->GetDetectedDimensionX()) {
        live.Counter = ItemInt(doseCounters->GetVectorElement(i));
        // This counter is in whole seconds, so 120 puts the last dose 120000 ms before the
        // connection. Widening before the multiplication keeps counts above 2147483 from
        // overflowing an int.
        live.LastDoseTick = ConnectTick - static_cast<int64_t>(live.Counter) * 1000;
      }
      XYDosingLive.push_back(live);
    }
  }

  SensorLive.resize(static_cast<size_t>(std::max(0, FindItem(*Master, "DefinizioneSensori")->GetDetectedDimensionX())));

  // Calls add for each row of a definition table, with a count of 0 for a row without a valid
  // address, so that a live entry's index stays equal to its row. A table that is not loaded
  // yields no entries at all.
  const auto modules = [this](const char* definition, auto add) {
    TMsBaseData* table = FindItem(*Master, definition);
    if (!IsDefinedAndLoaded(table)) return;
    for (int row = 0; row < table->GetDetectedDimensionX(); ++row) {
      const bool present = IsValidSlaveAddress(ItemInt(table->GetVectorField(row, ModuleDefinition::kAddress)));
      add(row, present ? ItemInt(table->GetVectorField(row, ModuleDefinition::kCount)) : 0);
    }
  };
  modules("DefinizionePompe", [this](int, int pumps) {
    PumpModuleLive.push_back({pumps, std::vector<int>(static_cast<size_t>(pumps), 0)});
  });
  TMsBaseData* moons = FindItem(*Master, "LuneLuceAbilitate");
  modules("DefinizioneDimmerLuce", [this, moons](int row, int lights) {
    // Moons are counted only for a dimmer that is present with lights and has a row in the moon
    // table; otherwise the count is 0.
    const bool hasMoons = lights > 0 && IsDefinedAndLoaded(moons) && row < moons->GetDetectedDimensionX();
    TLightDimmerLive live{lights, hasMoons ? ItemInt(moons->GetVectorElement(row)) : 0, {}, {}, {}};
    const auto channels = static_cast<size_t>(live.LightCount + live.MoonCount);
    live.Flags.assign(channels, 0);
    live.Levels.assign(channels, 0);
    live.Kinds.assign(channels, 0);
    // Channels run lights first, then moons, marked 0 and 1: 4 lights and 2 moons give
    // 0,0,0,0,1,1.
    std::fill(live.Kinds.begin() + live.LightCount, live.Kinds.end(), 1);
    LightDimmerLive.push_back(std::move(live));
  });
  modules("DefinizioneDimmerPompe", [this](int, int pumps) {
    const auto count = static_cast<size_t>(pumps);
    PumpDimmerLive.push_back({pumps, std::vector<int>(count, 0), std::vector<int>(count, 0)});
  });

  BuildDimmerPumpPrograms();
  // Failures and countdowns left from an earlier connection must not carry over into this one.
  EthernetStatusFailed = SmsStatusFailed = false;
  EthernetPollCountdown = SmsPollCountdown = 0;
}

// One record for each program row of each pump dimmer on the bus; the row count is that of the
// last one (the pump dimmers hold equal tables).
void TNauriDataModule::BuildDimmerPumpPrograms() {
  TMsBaseData* definitions = FindItem(*Master, "DefinizioneDimmerPompe");
  TMsBaseData* programs = FindItem(*DimmerPompe, "ProgrammiDimmerPompe");
  int present = 0, programRows = 0;
  for (int row = 0; definitions->GetDefined() && row < definitions->GetDetectedDimensionX(); ++row) {
    if (!IsPumpDimmerRowPresent(row)) continue;
    ++present;
    // The program table is read through the selected dimmer, so the selection has to come first,
    // and a selection that failed contributes no row count.
    SelectPumpDimmer(row);
    if (PumpDimmerSelected && programs->GetDefined()) programRows = programs->GetDetectedDimensionX();
  }
  if (present == 0 || programRows <= 0) return;
  // Absent definition rows are counted too: 4 rows, 2 of them present, with 10 program rows give
  // 40 records.
  DimmerPumpProgramCapacity = definitions->GetDetectedDimensionX() * programRows;
  DimmerPumpPrograms.assign(static_cast<size_t>(DimmerPumpProgramCapacity), {});
  BuildDimmerPumpProgramTable();
}

// MaxOutputs must return to 0 as well, since the next build only ever raises it.
void TNauriDataModule::FreeLiveStateTables() {
  MaxOutputs = 0;
  PowerUnitLive.clear();
  OutputProgramLive.clear();
  XYProgramLive.clear();
  XYDosingLive.clear();
  SensorLive.clear();
  PumpModuleLive.clear();
  LightDimmerLive.clear();
  PumpDimmerLive.clear();
  DimmerPumpPrograms.clear();
  DimmerPumpProgramCapacity = 0;
}

// Takes the definition row, not the position in the vector. The pointer goes stale when the tables
// are rebuilt or freed.
TPowerUnitLive* TNauriDataModule::FindPowerUnitLive(int powerUnit) {
  for (TPowerUnitLive& live : PowerUnitLive) {
    if (live.PowerUnitIndex == powerUnit) return &live;
  }
  return nullptr;
}

void TNauriDataModule::MarkSessionOpen(TMsDevice* device, bool open) {
  if (TDeviceProperties* record = device->GetDeviceInstance(device->SelectedDevice)) record->SessionOpen = open;
}

// Gives -1 without a connection, for a unit without an entry and for an output out of range. The
// stored value is returned whole, without the kStateCode mask used by HasPowerUnitLiveData.
int TNauriDataModule::GetOutputStateCode(int powerUnit, int output) {
  const TPowerUnitLive* live = IsConnected() ? FindPowerUnitLive(powerUnit) : nullptr;
  if (!live || output < 0 || output >= MaxOutputs) return -1;
  return live->OutputStates[static_cast<size_t>(output)];
}

namespace {

// Without a selection the device is not asked, so a record left over from an earlier selection
// cannot answer.
bool IsSessionOpen(bool selected, TMsDevice* device) {
  const TDeviceProperties* record = selected ? device->GetDeviceInstance(device->SelectedDevice) : nullptr;
  return record && record->SessionOpen;
}

// Bounds-checked access for the index queries; the null result covers negative indexes and empty
// tables alike.
template <typename Table>
const typename Table::value_type* Entry(const Table& table, int index) {
  return index >= 0 && index < static_cast<int>(table.size()) ? &table[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

bool TNauriDataModule::IsSelectedPowerUnitOnline() { return IsSessionOpen(PowerUnitSelected, Ciabatta); }
bool TNauriDataModule::IsSelectedPumpModuleOnline() { return IsSessionOpen(PumpModuleSelected, Pompa); }
bool TNauriDataModule::IsSelectedLightDimmerOnline() { return IsSessionOpen(LightDimmerSelected, DimmerLuce); }
bool TNauriDataModule::IsSelectedPumpDimmerOnline() { return IsSessionOpen(PumpDimmerSelected, DimmerPompe); }

// Reads the selected unit's own StatoUscite item, not the live table, and masks the value before
// comparing because it may hold more than the state code.
bool TNauriDataModule::IsOutputInBlackOut(int output) {
  if (!IsConnected() || !PowerUnitSelected) return false;
  TMsBaseData* states = FindItem(*Ciabatta, "StatoUscite");
  if (output < 0 || output >= states->GetDetectedDimensionX()) return false;
  return (ItemInt(states->GetVectorElement(output)) & kStateCode) == kStateBlackOut;
}

// A result of 0 can also mean no connection, no sensor, no transformation or a failed one, so it
// does not prove a reading.
double TNauriDataModule::GetSelectedSensorValue() {
  const TSensorLive* live = IsConnected() ? Entry(SensorLive, SelectedSensor) : nullptr;
  double value = 0;
  if (!live || !SelectedSensorTransformation || SelectedSensorTransformation->Transform(live->Value, &value) != 0) return 0;
  return value;
}

bool TNauriDataModule::HasPowerUnitLiveData(int index) {
  const TPowerUnitLive* live = Entry(PowerUnitLive, index);
  // The first output speaks for the whole unit; testing MaxOutputs first keeps index 0 within the
  // vector.
  return live && MaxOutputs > 0 && (live->OutputStates[0] & kStateCode) != kStateNoData;
}

bool TNauriDataModule::HasSensorLiveData(int index) {
  const TSensorLive* live = Entry(SensorLive, index);
  return live && live->Value >= kLowestSensorValue;
}

// The first pump speaks for the module, and a module without pumps has no live data.
bool TNauriDataModule::HasPumpModuleLiveData(int index) {
  const TPumpModuleLive* live = Entry(PumpModuleLive, index);
  return live && !live->States.empty() && live->States[0] != -1;
}

bool TNauriDataModule::HasLightDimmerLiveData(int index) {
  const TLightDimmerLive* live = Entry(LightDimmerLive, index);
  return live && !live->Flags.empty() && live->Flags[0] != -1;
}

bool TNauriDataModule::HasPumpDimmerLiveData(int index) {
  const TPumpDimmerLive* live = Entry(PumpDimmerLive, index);
  return live && !live->Flags.empty() && live->Flags[0] != -1;
}

// A step has data when the device it depends on has; a row out of range or an unknown mode counts
// as having none.
bool TNauriDataModule::HasSequenceStepLiveData(int row) {
  TMsBaseData* sequences = FindItem(*Master, "DefinizioneSequenze");
  if (row < 0 || !sequences->GetDefined() || row >= sequences->GetDetectedDimensionX()) return false;
  const int device = ItemInt(sequences->GetVectorField(row, SequenceStep::kDevice));
  switch (ItemInt(sequences->GetVectorField(row, SequenceStep::kMode))) {
    // A wait depends on no device, so it needs no live data.
    case kWaitStep: return true;
    case kPowerUnitStep: return HasPowerUnitLiveData(device);
    case kSensorStep: return HasSensorLiveData(device);
    case kPumpStep: return HasPumpModuleLiveData(device);
    default: return false;
  }
}
