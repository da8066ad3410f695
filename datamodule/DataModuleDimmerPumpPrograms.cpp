// The table of every pump dimmer's programs reduced to their ramps, built at connection: used
// records first, sorted by program, ramp start and type; free records last.
#include <algorithm>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/DimmerTables.h"

namespace {

// The number of segments a program has room for. It bounds the segment loops and the two reads
// after the peak.
constexpr int kSegments = 12;
// A percentage of this value ends a program's segments early.
constexpr int kEndOfSegments = 255;
constexpr int kTypes = 4;
// Marks a free record in its Program field, and is also the answer for a record that is not found.
constexpr int kNone = 255;
// The end of a ramp must stay below this. It is 64 bits wide so that the sum compared with it
// cannot wrap.
constexpr uint64_t kTimeRange = 65536;

// Equal keys give false in both directions, so a new record is placed after those with the same
// key.
bool KeyBefore(const TDimmerPumpProgramRecord& a, const TDimmerPumpProgramRecord& b) {
  if (a.Program != b.Program) return a.Program < b.Program;
  if (a.RampStart != b.RampStart) return a.RampStart < b.RampStart;
  return a.Type < b.Type;
}

}  // namespace

// The range is tested before the address is read, so callers may pass a row number that does not
// exist.
bool TNauriDataModule::IsPumpDimmerRowPresent(int row) {
  TMsBaseData* definitions = FindItem(*Master, "DefinizioneDimmerPompe");
  return row >= 0 && row < definitions->GetDetectedDimensionX() &&
         IsValidSlaveAddress(ItemInt(definitions->GetVectorField(row, ModuleDefinition::kAddress)));
}

// Programs of pumps the module has whose highest power comes after a first segment; the ramp reads
// the two segment ends after the peak, which must lie within the table.
void TNauriDataModule::BuildDimmerPumpProgramTable() {
  TMsBaseData* definitions = FindItem(*Master, "DefinizioneDimmerPompe");
  TMsBaseData* programs = FindItem(*DimmerPompe, "ProgrammiDimmerPompe");
  TMsBaseData* states = FindItem(*DimmerPompe, "StatoDimmerPompe");
  TMsBaseData* attributes = FindItem(*DimmerPompe, "AttributiDimmerPompe");
  // The loop selects one pump dimmer after another; the selection found here is put back at the
  // end.
  const int remembered = DimmerPompe->SelectedDevice;
  for (int i = 0; i < DimmerPompe->GetDeviceCount(); ++i) {
    // Both steps must succeed before the items are read, because programs, states and attributes
    // are those of the selected module.
    if (!IsPumpDimmerRowPresent(i) ||
        !DimmerPompe->SelectIfValidAddress(ItemInt(definitions->GetVectorField(i, ModuleDefinition::kAddress)))) {
      continue;
    }
    // The module's own number is held within 0 to 12, so a larger value cannot lead the loops past
    // the table.
    const int segments = std::clamp(ItemInt(attributes->GetField(PumpDimmerAttributes::kSegments)), 0, kSegments);
    for (int j = 0; j < programs->GetDetectedDimensionX(); ++j) {
      const auto field = [&](int f) { return ItemInt(programs->GetVectorField(j, f)); };
      const auto segment = [&](int f, int m) { return ItemInt(programs->GetElementOfArrayInStruct(m, f, j, 0)); };
      if (field(PumpDimmerProgram::kPump) >= states->GetDetectedDimensionX()) continue;
      TDimmerPumpProgramRecord record;
      record.Program = static_cast<uint8_t>(field(PumpDimmerProgram::kProgram));
      record.Module = static_cast<uint8_t>(i);
      record.Pump = static_cast<uint8_t>(field(PumpDimmerProgram::kPump));
      record.Type = static_cast<uint8_t>(field(PumpDimmerProgram::kType));
      record.StartTime = static_cast<uint32_t>(field(PumpDimmerProgram::kStart));
      record.EndTime = static_cast<uint32_t>(field(PumpDimmerProgram::kEnd));
      record.WeekDays = static_cast<uint8_t>(field(PumpDimmerProgram::kWeekDays));
      int lowest = 255, highest = 0;
      // The loop stops at the first end mark, which enters neither the minimum nor the maximum.
      for (int m = 0; m < segments && segment(PumpDimmerProgram::kPercentage, m) != kEndOfSegments; ++m) {
        lowest = std::min(lowest, segment(PumpDimmerProgram::kPercentage, m));
        highest = std::max(highest, segment(PumpDimmerProgram::kPercentage, m));
      }
      record.MinPercentage = static_cast<uint8_t>(lowest);
      record.MaxPercentage = static_cast<uint8_t>(highest);
      // Percentages 10, 40, 80, 80, 0 have a highest value of 80, so peak becomes 2. A peak at 9
      // still has its two following ends, 10 and 11; a peak at 10 has not.
      int peak = 0;  // segments before the first one at the highest power
      while (peak < segments && segment(PumpDimmerProgram::kPercentage, peak) != highest) ++peak;
      // It starts at its highest power, never reaches it, or its fall would end past the table.
      if (peak == 0 || peak >= segments || peak + 2 >= kSegments) continue;
      const auto end = [&](int m) { return static_cast<uint32_t>(segment(PumpDimmerProgram::kSegmentEnd, m)); };
      // The ramp starts where the segment before the peak ends. For segment ends 100, 200, 300,
      // 400, 500 and peak 2, RampStart is 200 and the three later ends, counted from it, are 100,
      // 200 and 300.
      record.RampStart = end(peak - 1);
      // The subtraction is unsigned: an end before the ramp start wraps to a very large number,
      // which the range check on insertion rejects.
      record.RiseEnd = end(peak) - record.RampStart;
      record.PeakEnd = end(peak + 1) - record.RampStart;
      record.FallEnd = end(peak + 2) - record.RampStart;
      // The result is not used, so a record that fails the check or finds the table full is left
      // out. The module is still selected, as the check requires.
      InsertDimmerPumpProgramRecord(&record);
    }
  }
  DimmerPompe->SetSelectedDevice(remembered);
}

void TNauriDataModule::ClearDimmerPumpProgramRecord(TDimmerPumpProgramRecord* record) {
  if (record) *record = {};
}

// Checked against the attributes of the pump dimmer selected at the time.
bool TNauriDataModule::IsDimmerPumpProgramRecordValid(const TDimmerPumpProgramRecord* record) {
  // Null is tested first because the rest reads the record. A free record, one with Program 255,
  // never counts as valid.
  if (!record || record->Program == kNone || record->Module == kNone || record->Type >= kTypes ||
      !IsPumpDimmerRowPresent(record->Module)) {
    return false;
  }
  TMsBaseData* attributes = FindItem(*DimmerPompe, "AttributiDimmerPompe");
  // The three ramp ends are relative and may be equal but not fall. The sum is the absolute end: a
  // start of 65000 with a fall end of 535 passes, 536 does not. A program with equal start and end
  // times is refused.
  return record->Pump < FindItem(*DimmerPompe, "StatoDimmerPompe")->GetDetectedDimensionX() &&
         record->StartTime != record->EndTime &&
         ItemInt(attributes->GetField(PumpDimmerAttributes::kMinPercentage)) <= record->MinPercentage &&
         ItemInt(attributes->GetField(PumpDimmerAttributes::kMaxPercentage)) >= record->MaxPercentage &&
         record->RiseEnd <= record->PeakEnd && record->PeakEnd <= record->FallEnd &&
         static_cast<uint64_t>(record->RampStart) + record->FallEnd < kTimeRange;
}

bool TNauriDataModule::InsertDimmerPumpProgramRecord(const TDimmerPumpProgramRecord* record) {
  if (!IsDimmerPumpProgramRecordValid(record)) return false;
  // A negative argument asks for the position of the first free record. As used records come
  // first, that is also their count and the next place to fill.
  const int used = CountDimmerPumpPrograms(-1);
  if (used >= static_cast<int>(DimmerPumpPrograms.size())) return false;
  // The place moves forward past records with a later key, which keeps the table sorted without a
  // separate sort.
  int place = used;
  while (place > 0 && KeyBefore(*record, DimmerPumpPrograms[static_cast<size_t>(place - 1)])) --place;
  // The range overlaps its target, so it is moved from the back. With 3 used and place 1, records
  // 1 and 2 go to 2 and 3. The free record tested for above takes the last one.
  std::move_backward(DimmerPumpPrograms.begin() + place, DimmerPumpPrograms.begin() + used,
                     DimmerPumpPrograms.begin() + used + 1);
  DimmerPumpPrograms[static_cast<size_t>(place)] = *record;
  return true;
}

// A negative program counts the used records, and a number from the capacity upwards gives 255,
// not a count. Other numbers count the records of that program.
int TNauriDataModule::CountDimmerPumpPrograms(int program) {
  if (program >= DimmerPumpProgramCapacity) return kNone;
  if (program < 0) {
    const auto free = std::find_if(DimmerPumpPrograms.begin(), DimmerPumpPrograms.end(),
                                   [](const TDimmerPumpProgramRecord& r) { return r.Program == kNone; });
    return static_cast<int>(free - DimmerPumpPrograms.begin());
  }
  return static_cast<int>(std::count_if(DimmerPumpPrograms.begin(), DimmerPumpPrograms.end(),
                                        [program](const TDimmerPumpProgramRecord& r) { return r.Program == program; }));
}

// Records of one program lie together, so this is the start of their block. The search stops
// before index 255, which keeps a position distinct from the answer for not found.
int TNauriDataModule::FindDimmerPumpProgram(uint8_t program) {
  for (size_t i = 0; i < DimmerPumpPrograms.size() && i < kNone; ++i) {
    if (DimmerPumpPrograms[i].Program == program) return static_cast<int>(i);
  }
  return kNone;
}

// Its pump dimmer is on the bus and its pump reported state bit 0 at the last poll.
bool TNauriDataModule::IsDimmerPumpRecordPumpReady(uint8_t index) {
  const TDimmerPumpProgramRecord* record = GetDimmerPumpProgramRecord(index);
  if (!record || !IsPumpDimmerRowPresent(record->Module) || record->Module >= PumpDimmerLiveCount()) return false;
  const TPumpDimmerLive& live = PumpDimmerLive[record->Module];
  if (record->Pump >= live.PumpCount) return false;
  const int flags = live.Flags[record->Pump];
  // The value -1 is excluded on its own, because its lowest bit is also set and would pass as
  // ready.
  return flags != -1 && (flags & 1) != 0;
}

int TNauriDataModule::AreDimmerPumpProgramPumpsReady(uint8_t program) {
  if (program > DimmerPumpProgramCapacity) return -2;
  const int first = FindDimmerPumpProgram(program);
  // A program without records has no pump to wait for, so it answers 1 like one whose pumps are
  // all ready.
  if (first == kNone) return 1;
  // First position plus count covers the program's records because the table is sorted by program.
  // One pump that is not ready is enough for 0.
  const int count = CountDimmerPumpPrograms(program);
  for (int x = first; x < first + count && x < kNone; ++x) {
    if (!IsDimmerPumpRecordPumpReady(static_cast<uint8_t>(x))) return 0;
  }
  return 1;
}

// The pointer leads into the table itself. A later insertion can shift the records, after which it
// shows a different one.
TDimmerPumpProgramRecord* TNauriDataModule::GetDimmerPumpProgramRecord(int index) {
  if (index < 0 || index >= static_cast<int>(DimmerPumpPrograms.size())) return nullptr;
  return &DimmerPumpPrograms[static_cast<size_t>(index)];
}
