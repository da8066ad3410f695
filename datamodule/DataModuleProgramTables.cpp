// Program tables the pages edit through the module, kept in the order and with the free rows the
// devices expect: the black-out programs (sorted by their wait), the four function keys in either
// storage format, the row groups of the XY programs and the points of a light program. A change
// that moves rows is one write of its table.
#include <algorithm>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TMsStructure.h"
#include "datamodule/DelayedWrite.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/MainUnitTables.h"

namespace {

constexpr int kKeys = 4;
// An old-format key is one 16-bit word: the type in the top three bits, the time in the low 13.
// Type 2 with time 600 is 0x4000 + 0x0258 = 0x4258. The two masks must not overlap and must match
// this shift.
constexpr int kOldTypeShift = 13;
constexpr int kOldTimeMask = 0x1FFF;
constexpr int kOldTypeMask = 0xE000;
// The limit reported for old-format keys, well below the 8191 that 13 bits can hold.
constexpr int kOldMaxTime = 900;
constexpr int kNewMaxTime = 36000;
constexpr int kNewTimeLimit = 0xFFFF;
constexpr int kXYProgramField = 0;
// Marks a row without a program. It is larger than the program numbers in use, so free rows come
// after the used ones when rows are ordered by program.
constexpr int kFreeXYRow = 255;
constexpr int kLightPoints = 6;
constexpr int kLightPowerField = 1;
constexpr int kEndOfPoints = 255;

bool IsKey(int key) { return key >= 0 && key < kKeys; }

}  // namespace

// Copies field by field and does nothing when the table has no structure data. Callers moving
// several rows must choose a direction that reads a row before it is overwritten.
void TNauriDataModule::CopyRow(TMsBaseData* table, int from, int to) {
  const int fields = table->StructureData() ? table->StructureData()->Count() : 0;
  for (int f = 0; f < fields; ++f) table->SetVectorField(to, f, table->GetVectorField(from, f));
}

void TNauriDataModule::SwapBlackOutPrograms(int a, int b) {
  TMsBaseData* table = FindItem(*Master, "ProgrammiBlackOut");
  const int rows = table->GetDetectedDimensionX();
  if (a < 0 || b < 0 || a >= rows || b >= rows) return;
  // SortBlackOutProgram calls this while its own DelayedWrite on the same table is open, so the
  // two nest.
  DelayedWrite once(*table);
  SwapRows(table, a, b);
}

// Moves one changed row to its place, longest wait first, and relies on the other rows being in
// order already. Free rows have wait 0 and so belong at the end. With waits 30, 20, 25 and row 2
// changed, one swap gives 30, 25, 20. Equal waits are not swapped, which also guarantees that the
// loops end.
void TNauriDataModule::SortBlackOutProgram(int row) {
  TMsBaseData* table = FindItem(*Master, "ProgrammiBlackOut");
  const int rows = table->GetDetectedDimensionX();
  if (row < 0 || row >= rows) return;
  const auto wait = [table](int r) { return ItemInt(table->GetVectorField(r, BlackOutProgram::kWait)); };
  DelayedWrite once(*table);
  while (row > 0 && wait(row) > wait(row - 1)) {
    SwapBlackOutPrograms(row, row - 1);
    --row;
  }
  // After a move up the row below has a shorter wait, so at most one of the two loops moves the
  // entry.
  while (row < rows - 1 && wait(row) < wait(row + 1)) {
    SwapBlackOutPrograms(row, row + 1);
    ++row;
  }
}

int TNauriDataModule::FindBlackOutProgram(int powerUnit, int output) {
  TMsBaseData* table = FindItem(*Master, "ProgrammiBlackOut");
  for (int row = 0; table->GetDefined() && row < table->GetDetectedDimensionX(); ++row) {
    // The reference packs the unit above the low four bits and the output in them: 0x23 is unit 2,
    // output 3. Rows with wait 0 are free, and their leftover reference must not match.
    const int reference = ItemInt(table->GetVectorField(row, BlackOutProgram::kOutput));
    if (ItemInt(table->GetVectorField(row, BlackOutProgram::kWait)) > 0 && reference >> 4 == powerUnit &&
        (reference & 0x0F) == output) {
      return row;
    }
  }
  return -1;
}

// The used rows after it move up one place; the table holds one used row less.
void TNauriDataModule::DeleteBlackOutProgram(int row) {
  TMsBaseData* table = FindItem(*Master, "ProgrammiBlackOut");
  const int rows = table->GetDetectedDimensionX();
  if (row < 0 || row >= rows || ItemInt(table->GetVectorField(row, BlackOutProgram::kWait)) == 0) return;
  DelayedWrite once(*table);
  table->SetVectorField(row, BlackOutProgram::kWait, 0);
  int next = row + 1;
  // Relies on the used rows standing together, as the scan ends at the first wait of 0. Deleting
  // row 0 of three copies row 1 to 0 and row 2 to 1, and stops with next at 3.
  for (; next < rows && ItemInt(table->GetVectorField(next, BlackOutProgram::kWait)) > 0; ++next)
    CopyRow(table, next, next - 1);
  // The last used row now exists twice, so its old place is freed. If nothing moved, the deleted
  // row was already freed above.
  if (next > row + 1) table->SetVectorField(next - 1, BlackOutProgram::kWait, 0);
}

// Answers 1 for the old words, 2 for the new item and 0 when no keys are available. The old item
// is asked first, as in HasFunctionKeys.
int TNauriDataModule::GetFunctionKeyFormat() {
  if (!HasFunctionKeys()) return 0;
  if (FindItem(*Master, "ShortCutTasti")->GetDefined()) return 1;
  return FindItem(*Master, "ShortCutTastiNEW")->GetDefined() ? 2 : 0;
}

// The new format first when both are defined.
int TNauriDataModule::GetFunctionKeyType(int key) {
  if (!IsKey(key)) return 0;
  TMsBaseData* keys = FindItem(*Master, "ShortCutTastiNEW");
  if (keys->GetDefined())
    return key < keys->GetDetectedDimensionX() ? ItemInt(keys->GetVectorField(key, FunctionKeyMode::kType)) : 0;
  TMsBaseData* words = FindItem(*Master, "ShortCutTasti");
  if (!words->GetDefined() || key >= words->GetDetectedDimensionX()) return 0;
  // The word 0x4258 gives 0x4000 after the mask and 2 after the shift.
  return (ItemInt(words->GetVectorElement(key)) & kOldTypeMask) >> kOldTypeShift;
}

int TNauriDataModule::GetFunctionKeyTime(int key) {
  if (!IsKey(key)) return 0;
  TMsBaseData* keys = FindItem(*Master, "ShortCutTastiNEW");
  if (keys->GetDefined())
    return key < keys->GetDetectedDimensionX() ? ItemInt(keys->GetVectorField(key, FunctionKeyMode::kTime)) : 0;
  TMsBaseData* words = FindItem(*Master, "ShortCutTasti");
  if (!words->GetDefined() || key >= words->GetDetectedDimensionX()) return 0;
  return ItemInt(words->GetVectorElement(key)) & kOldTimeMask;
}

// A key outside the four, or past the length of the item in use, is ignored.
void TNauriDataModule::SetFunctionKeyType(int key, uint8_t type) {
  if (!IsKey(key)) return;
  TMsBaseData* keys = FindItem(*Master, "ShortCutTastiNEW");
  TMsBaseData* words = FindItem(*Master, "ShortCutTasti");
  if (keys->GetDefined()) {
    if (key < keys->GetDetectedDimensionX()) keys->SetVectorField(key, FunctionKeyMode::kType, type);
  } else if (words->GetDefined() && key < words->GetDetectedDimensionX()) {
    // The time bits are read back and kept, since type and time share the word. The shift binds
    // before the mask, which cuts the result to 16 bits, so only types 0 to 7 are stored whole.
    words->SetVectorElement(key,
                            (ItemInt(words->GetVectorElement(key)) & kOldTimeMask) | (type << kOldTypeShift & 0xFFFF));
  }
}

void TNauriDataModule::SetFunctionKeyTime(int key, unsigned seconds) {
  if (!IsKey(key)) return;
  TMsBaseData* keys = FindItem(*Master, "ShortCutTastiNEW");
  TMsBaseData* words = FindItem(*Master, "ShortCutTasti");
  if (keys->GetDefined()) {
    if (key < keys->GetDetectedDimensionX())
      keys->SetVectorField(key, FunctionKeyMode::kTime, std::min<unsigned>(seconds, kNewTimeLimit));
  } else if (words->GetDefined() && key < words->GetDetectedDimensionX()) {
    // The mask keeps the time from spilling into the type bits; a time must fit in 13 bits to be
    // stored whole. The new format has a field of its own and caps at 65535 instead.
    words->SetVectorElement(key, (ItemInt(words->GetVectorElement(key)) & kOldTypeMask) | (seconds & kOldTimeMask));
  }
}

int TNauriDataModule::GetFunctionKeyMaxTime() {
  if (FindItem(*Master, "ShortCutTastiNEW")->GetDefined()) return kNewMaxTime;
  return FindItem(*Master, "ShortCutTasti")->GetDefined() ? kOldMaxTime : 0;
}

// After the main unit's firmware changed: the old words, still held, go into the new item.
void TNauriDataModule::ConvertFunctionKeysToNewFormat() {
  TMsBaseData* keys = FindItem(*Master, "ShortCutTastiNEW");
  TMsBaseData* words = FindItem(*Master, "ShortCutTasti");
  if (Master->GetDeviceCount() == 0) return;
  Master->SetSelectedDevice(0);
  // Nothing is written unless the new item is ready and the old words are still loaded, as they
  // are the only source of the settings.
  if (!keys->CheckDefined() || !keys->UpdateDataInstance() || !keys->GetLoaded() || !words->GetLoaded()) return;
  DelayedWrite once(*keys);
  const int count = std::min({kKeys, keys->GetDetectedDimensionX(), words->GetDetectedDimensionX()});
  for (int key = 0; key < count; ++key) {
    const int word = ItemInt(words->GetVectorElement(key));
    keys->SetVectorField(key, FunctionKeyMode::kType, (word & kOldTypeMask) >> kOldTypeShift);
    // An old time is at most 8191, so it fits the new format without a cap.
    keys->SetVectorField(key, FunctionKeyMode::kTime, word & kOldTimeMask);
  }
}

// Removes the first unbroken run of the program's rows, so a program's rows must stand together. A
// null or undefined table, or a program without rows, changes nothing.
void TNauriDataModule::RemoveXYProgramRows(TMsBaseData* table, int program) {
  if (!table || !table->GetDefined()) return;
  const int rows = table->GetDetectedDimensionX();
  const auto owner = [table](int r) { return ItemInt(table->GetVectorField(r, kXYProgramField)); };
  int first = 0;
  while (first < rows && owner(first) != program) ++first;
  int count = 0;
  while (first + count < rows && owner(first + count) == program) ++count;
  if (count == 0) return;
  DelayedWrite once(*table);
  // Going upwards reads each source row before it is overwritten. Owners 0, 1, 1, 2, 255 without
  // program 1 become 0, 2, 255, 255, 255. The freed rows keep their other fields; the owner alone
  // marks them free.
  for (int r = first; r < rows; ++r) {
    if (r + count < rows) {
      CopyRow(table, r + count, r);
    } else {
      table->SetVectorField(r, kXYProgramField, kFreeXYRow);
    }
  }
}

int TNauriDataModule::CountXYProgramRowsAvailable(TMsBaseData* table, int program) {
  if (!table || !table->GetDefined()) return 0;
  const int programs = FindItem(*Master, "TempoProgrammiComplessi")->GetDetectedDimensionX();
  int available = 0;
  for (int r = 0; r < table->GetDetectedDimensionX(); ++r) {
    const int owner = ItemInt(table->GetVectorField(r, kXYProgramField));
    // The program's own rows count because InsertXYProgramRows removes them before placing new
    // ones. An owner at or beyond the number of programs counts as free, 255 among them. With 10
    // programs, owners 0, 2, 2, 5, 255, 255 leave 4 rows for program 2.
    if (owner == program || owner >= programs) ++available;
  }
  return available;
}

// The program's rows replaced by `count` fresh ones at its place in the program order; the
// caller writes their other fields.
int TNauriDataModule::InsertXYProgramRows(TMsBaseData* table, int program, int count) {
  if (!table || !table->GetDefined() || count < 0) return -1;
  DelayedWrite once(*table);
  // Removing first makes the old rows part of the free space. The removal stands even if -1 is
  // returned below, so the room is best checked beforehand with CountXYProgramRowsAvailable.
  RemoveXYProgramRows(table, program);
  const int rows = table->GetDetectedDimensionX();
  int first = 0;
  while (first < rows && ItemInt(table->GetVectorField(first, kXYProgramField)) <= program) ++first;
  // No free row and no later program's row was found, so there is no place to start.
  if (first == rows) return -1;
  // Going downwards keeps the sources intact. Owners 0, 2, 255, 255, 255 with two rows for program
  // 1 become 0, 1, 1, 2, 255. The last count rows are overwritten, so they must be free.
  for (int r = rows - 1; r >= first + count; --r) CopyRow(table, r - count, r);
  for (int r = first; r < std::min(rows, first + count); ++r) table->SetVectorField(r, kXYProgramField, program);
  return first;
}

// The channel count itself is accepted: one past the light channels.
int TNauriDataModule::CountLightProgramPoints(int8_t channel, int8_t program) {
  TMsBaseData* definitions = FindItem(*Master, "DefinizioneDimmerLuce");
  TMsBaseData* programs = FindItem(*DimmerLuce, "ProgrammiLuce");
  if (SelectedLightDimmer < 0 || SelectedLightDimmer >= definitions->GetDetectedDimensionX() || channel < 0 ||
      channel > ItemInt(definitions->GetVectorField(SelectedLightDimmer, ModuleDefinition::kCount))) {
    return 0;
  }
  // The program is the matrix's first index and the channel its second, so both are held against
  // the lengths found before an element is read.
  if (!programs->GetDefined() || programs->DataKind != dkMatrix || program < 0 ||
      program >= programs->GetDetectedDimensionX() || channel >= programs->GetDetectedDimensionY()) {
    return 0;
  }
  int points = 0;
  // Counts up to the first power of 255, so powers 40, 60, 80, 255 give 3. A program using all six
  // points has no end mark, and the limit stops the scan before a seventh is read.
  while (points < kLightPoints &&
         ItemInt(programs->GetElementOfArrayInStruct(points, kLightPowerField, program, channel)) != kEndOfPoints) {
    ++points;
  }
  return points;
}
