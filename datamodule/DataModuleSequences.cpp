// The sequence table of the main unit, which the sequence page edits only through these
// operations: the table stays compact, each sequence's rows together in step order and the
// groups in sequence order, and the current sequence, step and step row follow the edits. A
// change that moves rows is one write of the table.
#include <algorithm>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/DelayedWrite.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/MainUnitTables.h"

namespace {

constexpr char kTable[] = "DefinizioneSequenze";
constexpr int kFreeRow = 255;
constexpr int kNoRows = -2;
constexpr uint8_t kNoSuchRow = 254;
constexpr int kLargestCount = 253;  // a byte count below the "no such row" answer
constexpr int kLinkedMode = 0;
constexpr int kLinkedElement = 1;

int Rows(TMsBaseData* table) { return table->GetDefined() ? table->GetDetectedDimensionX() : 0; }

int SequenceOf(TMsBaseData* table, int row) { return ItemInt(table->GetVectorField(row, SequenceStep::kSequence)); }

// A row that qualifies the main row after it, such as a sensor step's time limit.
bool IsLinkedRow(TMsBaseData* table, int row) {
  return ItemInt(table->GetVectorField(row, SequenceStep::kMode)) == kLinkedMode &&
         ItemInt(table->GetVectorField(row, SequenceStep::kElement)) == kLinkedElement;
}

uint8_t AsCount(int count) { return static_cast<uint8_t>(std::min(count, kLargestCount)); }

// A free row holds nothing of the step it held: {255, 0, 0, 0, 0}.
void FreeRow(TMsBaseData* table, int row) {
  table->SetVectorField(row, SequenceStep::kSequence, kFreeRow);
  for (int field : {SequenceStep::kMode, SequenceStep::kDevice, SequenceStep::kElement, SequenceStep::kValue})
    table->SetVectorField(row, field, 0);
}

}  // namespace

void TNauriDataModule::CompactSequences() {
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  DelayedWrite once(*table);
  int used = 0;
  for (int row = 0; row < rows; ++row) {
    if (SequenceOf(table, row) == kFreeRow) continue;
    if (row != used) {
      CopyRow(table, row, used);
      FreeRow(table, row);
    }
    ++used;
  }
}

int TNauriDataModule::FindFreeSequenceRow() {
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  int row = 0;
  while (row < rows && SequenceOf(table, row) != kFreeRow) ++row;
  return row;
}

// A free row qualifies: a sequence beyond every used one goes there.
int TNauriDataModule::FindSequenceInsertRow(uint8_t sequence) {
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  for (int row = 0; row < rows; ++row) {
    if (SequenceOf(table, row) >= sequence) return row;
  }
  return kNoRows;
}

int TNauriDataModule::FindSequenceStart(uint8_t sequence) {
  CompactSequences();
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  int row = 0;
  while (row < rows && SequenceOf(table, row) != sequence && SequenceOf(table, row) != kFreeRow) ++row;
  return row == FindFreeSequenceRow() ? kNoRows : row;
}

int TNauriDataModule::GetSequenceRowCount() {
  const int start = FindSequenceStart(SelectedSequence);
  if (start == kNoRows) return 0;
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  int row = start;
  while (row < rows && SequenceOf(table, row) == SelectedSequence) ++row;
  return row - start;
}

// Linked rows count only inside the row's own sequence: a step never reaches into the next one.
uint8_t TNauriDataModule::GetStepLinkedRowCount(int row) {
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  if (row < 0 || row >= rows) return kNoSuchRow;
  const int sequence = SequenceOf(table, row);
  if (sequence == kFreeRow) return 0;
  int linked = 0;
  while (row + linked < rows && SequenceOf(table, row + linked) == sequence && IsLinkedRow(table, row + linked)) {
    ++linked;
  }
  return AsCount(linked);
}

uint8_t TNauriDataModule::GetSequenceLinkedRowCount() {
  const int start = FindSequenceStart(SelectedSequence);
  if (start == kNoRows) return kNoSuchRow;
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  int linked = 0;
  for (int row = start; row < rows && SequenceOf(table, row) == SelectedSequence; ++row) {
    if (IsLinkedRow(table, row)) ++linked;
  }
  return AsCount(linked);
}

// The walk stops at the end of the table.
int TNauriDataModule::WalkSequenceSteps(int step) {
  const int start = FindSequenceStart(SelectedSequence);
  if (step < 0 || start == kNoRows) return -1;
  const int rows = Rows(FindItem(*Master, kTable));
  int row = start;
  for (int k = 0; k < step && row < rows; ++k) row += GetStepLinkedRowCount(row) + 1;
  return row;
}

int TNauriDataModule::GetSequenceStepRow(int step) {
  if (FindSequenceStart(SelectedSequence) == kNoRows) return kNoSuchRow;
  return WalkSequenceSteps(step);
}

void TNauriDataModule::SelectSequence(uint8_t sequence) {
  SelectedSequence = sequence;
  SelectSequenceStep(FindSequenceStart(sequence) == kNoRows ? -1 : 0);
}

void TNauriDataModule::SelectSequenceStep(int step) {
  SelectedSequenceStep = step;
  SelectedStepRow = WalkSequenceSteps(step);
}

// The rows from the current step row to the last used one move down by `count`.
int TNauriDataModule::MakeSequenceRoom(int count) {
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  DelayedWrite once(*table);
  CompactSequences();
  const int used = FindFreeSequenceRow();
  if (SelectedStepRow < 0 || SelectedStepRow > rows || count < 0 || count > rows) return -2;
  if (used + count > rows) return -1;
  for (int row = used - 1; count > 0 && row >= SelectedStepRow; --row) {
    CopyRow(table, row, row + count);
    table->SetVectorField(row, SequenceStep::kSequence, kFreeRow);
  }
  return 0;
}

// After the current step, or at the sequence's place when there is no current step. The current
// step row then holds the new step's first row; the page selects the new step itself.
int TNauriDataModule::InsertSequenceStep(uint8_t sequence, int count, const uint8_t modes[], const uint8_t devices[],
                                         const uint8_t elements[], const double values[]) {
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  DelayedWrite once(*table);
  CompactSequences();
  if (SelectedStepRow == -1) {
    SelectedStepRow = FindSequenceInsertRow(sequence);
  } else if (SelectedStepRow >= 0 && SelectedStepRow < rows) {
    SelectedStepRow += GetStepLinkedRowCount(SelectedStepRow) + 1;
  }
  const int first = SelectedStepRow;
  if (first < 0 || first >= rows || (count > 0 && !(modes && devices && elements && values))) return -2;
  if (const int room = MakeSequenceRoom(count); room != 0) return room;
  for (int k = 0; k < count; ++k) {
    table->SetVectorField(first + k, SequenceStep::kSequence, sequence);
    table->SetVectorField(first + k, SequenceStep::kMode, modes[k]);
    table->SetVectorField(first + k, SequenceStep::kDevice, devices[k]);
    table->SetVectorField(first + k, SequenceStep::kElement, elements[k]);
    table->SetVectorField(first + k, SequenceStep::kValue, values[k]);
  }
  return first;
}

// Frees `count` rows from the current step row; a count of 1 takes the step's linked rows with
// it. A sequence left without rows loses its name unless it is kept.
bool TNauriDataModule::DeleteSequenceStep(int count, bool keepName) {
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  if (SelectedStepRow < 0 || SelectedStepRow >= rows) return false;
  if (count == 1) count += GetStepLinkedRowCount(SelectedStepRow);
  DelayedWrite once(*table);
  const int end = SelectedStepRow + std::clamp(count, 0, rows - SelectedStepRow);
  for (int row = SelectedStepRow; row < end; ++row) FreeRow(table, row);
  TMsBaseData* names = FindItem(*Master, "NomiSequenze");
  if (!keepName && FindSequenceStart(SelectedSequence) == kNoRows && names->GetDefined() &&
      SelectedSequence < names->GetDetectedDimensionY()) {
    names->SetStringElement(SelectedSequence, QString());
  }
  CompactSequences();
  return true;
}

// Exchanges the current step with its neighbour `target`, each keeping its own row order; the
// current step index stays, and now names the other step. Another target moves nothing.
void TNauriDataModule::MoveSequenceStep(int target) {
  if (SelectedSequenceStep < 0) return;
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  const int step = SelectedSequenceStep;
  const int from = SelectedStepRow;
  DelayedWrite once(*table);
  SelectSequenceStep(target);
  const int to = SelectedStepRow;
  const int earlierRow = std::min(from, to);
  const int laterRow = std::max(from, to);
  if (earlierRow >= 0 && laterRow < rows && earlierRow != laterRow &&
      SequenceOf(table, earlierRow) == SequenceOf(table, laterRow)) {
    const int earlierLinked = GetStepLinkedRowCount(earlierRow);
    const int laterLinked = GetStepLinkedRowCount(laterRow);
    const int laterMainRow = laterRow + laterLinked;
    if (laterRow == earlierRow + earlierLinked + 1 && laterMainRow < rows &&
        SequenceOf(table, laterMainRow) == SequenceOf(table, laterRow)) {
      for (int i = 0; i <= earlierLinked; ++i) {
        for (int j = 0; j <= laterLinked; ++j) SwapSequenceRows(laterRow + j - i, laterRow + j - i - 1);
      }
    }
  }
  SelectSequenceStep(step);
}

void TNauriDataModule::SwapSequenceRows(int a, int b) {
  TMsBaseData* table = FindItem(*Master, kTable);
  const int rows = Rows(table);
  if (a < 0 || b < 0 || a >= rows || b >= rows) return;
  DelayedWrite once(*table);
  SwapRows(table, a, b);
}
