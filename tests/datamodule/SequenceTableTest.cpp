// The sequence table on the simulated main unit: compaction, the search for a sequence and its
// steps, the current sequence, step and step row, and inserting, deleting and moving steps, each
// change that moves rows one write of the table.
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "tests/datamodule/LiveSystemFixture.h"

namespace {

constexpr uint16_t kNames = 57, kSequences = 58;
constexpr int kTableRows = 32, kNameLength = 11;
using Row = std::array<int, 5>;  // sequence, mode, device, element, value
using Rows = std::vector<Row>;
constexpr int kFree = 255;

// A wait, a time-limit row with the sensor row it qualifies, and an output.
constexpr Row kWait{0, 0, 0, 0, 30}, kLimit{0, 0, 1, 1, 600}, kSensor{0, 2, 3, 1, 700}, kOutput{1, 1, 0, 2, 1};

class SequenceTableTest : public LiveSystemTest {
 protected:
  void SetUp() override { Connect(); }

  // The rows given, the rest of the table free.
  void SetTable(const Rows& rows) {
    Bytes contents(kTableRows * 6, kFree);
    for (size_t r = 0; r < rows.size(); ++r) {
      const auto& [sequence, mode, device, element, value] = rows[r];
      const Bytes row{static_cast<uint8_t>(sequence), static_cast<uint8_t>(mode),         static_cast<uint8_t>(device),
                      static_cast<uint8_t>(element),  static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
      std::copy(row.begin(), row.end(), contents.begin() + static_cast<std::ptrdiff_t>(r * 6));
    }
    ASSERT_TRUE(engine->SetItemContents(kMainUnit, kSequences, contents));
    ASSERT_TRUE(FindItem(*module->Master, "DefinizioneSequenze")->LoadAllData());
    engine->ClearRequestLog();
  }
  // The device's first rows.
  Rows Table(int rows) const {
    const Bytes c = engine->ItemContents(kMainUnit, kSequences);
    Rows found;
    for (size_t at = 0; at < static_cast<size_t>(rows) * 6; at += 6) {
      found.push_back({c[at], c[at + 1], c[at + 2], c[at + 3], c[at + 4] | c[at + 5] << 8});
    }
    return found;
  }
  std::vector<int> SequenceColumn(int rows) const {
    std::vector<int> column;
    for (const Row& row : Table(rows)) column.push_back(row[0]);
    return column;
  }
  int TableWrites() const { return Writes(engine->RequestLog(), kMainUnit, kSequences); }
  static Rows Of(int sequence, Rows rows) {
    for (Row& row : rows) row[0] = sequence;
    return rows;
  }
  static Row Free() { return {kFree, kFree, kFree, kFree, 0xFFFF}; }

  void SetName(int sequence, const char* name) {
    Bytes names = engine->ItemContents(kMainUnit, kNames);
    std::fill_n(names.begin() + sequence * kNameLength, kNameLength, 0);
    std::copy(name, name + strlen(name), names.begin() + sequence * kNameLength);
    ASSERT_TRUE(engine->SetItemContents(kMainUnit, kNames, names));
    ASSERT_TRUE(FindItem(*module->Master, "NomiSequenze")->LoadAllData());
  }
  std::string Name(int sequence) const {
    const Bytes names = engine->ItemContents(kMainUnit, kNames);
    const auto start = names.begin() + sequence * kNameLength;
    return std::string(start, std::find(start, start + kNameLength, 0));
  }
};

TEST_F(SequenceTableTest, CompactionAndSearchesFollowTheFreeRows) {
  SetTable({{0, 1, 0, 0, 1}, {0, 1, 0, 1, 1}, Free(), {0, 1, 0, 2, 1}, Free()});
  module->CompactSequences();
  EXPECT_EQ(SequenceColumn(5), (std::vector<int>{0, 0, 0, 255, 255}));
  EXPECT_EQ(Table(3)[2], (Row{0, 1, 0, 2, 1}));
  EXPECT_EQ(TableWrites(), 1);
  EXPECT_EQ(module->FindFreeSequenceRow(), 3);

  SetTable({kWait, kWait, Of(2, {kWait})[0]});
  EXPECT_EQ(module->FindSequenceStart(1), -2);
  EXPECT_EQ(module->FindSequenceInsertRow(1), 2);
  EXPECT_EQ(module->FindSequenceStart(2), 2);
  EXPECT_EQ(module->FindSequenceStart(255), -2);
  EXPECT_EQ(TableWrites(), 0);  // nothing to compact, nothing written

  SetTable(Rows(kTableRows, kWait));
  EXPECT_EQ(module->FindFreeSequenceRow(), kTableRows);
  EXPECT_EQ(module->FindSequenceInsertRow(1), -2);
  EXPECT_EQ(module->FindSequenceStart(1), -2);
}

TEST_F(SequenceTableTest, AStepIsItsLinkedRowsAndTheMainRowTheyQualify) {
  // Sequence 0: a wait, then a sensor step with a time limit; sequence 1 starts with a linked row.
  SetTable({kWait, kLimit, kSensor, Of(1, {kLimit})[0], kOutput});
  module->SelectSequence(0);
  EXPECT_EQ(module->SelectedSequenceStep, 0);
  EXPECT_EQ(module->SelectedStepRow, 0);
  EXPECT_EQ(module->GetSequenceRowCount(), 3);
  EXPECT_EQ(module->GetSequenceLinkedRowCount(), 1);
  EXPECT_EQ(module->GetStepLinkedRowCount(1), 1);
  EXPECT_EQ(module->GetStepLinkedRowCount(0), 0);
  module->SelectSequenceStep(1);
  EXPECT_EQ(module->SelectedStepRow, 1);
  EXPECT_EQ(module->GetSequenceStepRow(2), 3);  // past the last step: the next sequence's first row
  EXPECT_EQ(module->GetSequenceStepRow(-1), -1);

  module->SelectSequence(1);
  EXPECT_EQ(module->GetSequenceRowCount(), 2);
  EXPECT_EQ(module->GetSequenceStepRow(1), 5);
  module->SelectSequenceStep(500);  // the walk ends at the end of the table
  EXPECT_LE(module->SelectedStepRow, kTableRows);

  module->SelectSequence(3);  // no rows
  EXPECT_EQ(module->SelectedSequenceStep, -1);
  EXPECT_EQ(module->SelectedStepRow, -1);
  EXPECT_EQ(module->GetSequenceRowCount(), 0);
  EXPECT_EQ(module->GetSequenceLinkedRowCount(), 254);
  EXPECT_EQ(module->GetSequenceStepRow(0), 254);

  const struct {
    int row;
    int linked;
  } rows[] = {{-2, 254}, {-1, 254}, {kTableRows, 254}, {6, 0}};
  for (const auto& r : rows) EXPECT_EQ(module->GetStepLinkedRowCount(r.row), r.linked) << r.row;

  // A linked row that ends its sequence does not reach into the next one.
  SetTable({kWait, kLimit, Of(1, {kLimit, kSensor})[0], Of(1, {kSensor})[0]});
  EXPECT_EQ(module->GetStepLinkedRowCount(1), 1);
  EXPECT_EQ(module->GetStepLinkedRowCount(2), 1);
}

TEST_F(SequenceTableTest, AStepIsInsertedAfterTheCurrentOneInOneWrite) {
  const uint8_t modes[] = {0, 2}, devices[] = {1, 3}, elements[] = {1, 4};
  const double values[] = {60, 512.4};

  SetTable({kWait, kLimit, kSensor, kOutput});
  module->SelectSequence(0);  // step 0, the wait
  EXPECT_EQ(module->InsertSequenceStep(0, 2, modes, devices, elements, values), 1);
  EXPECT_EQ(Table(6), (Rows{kWait, {0, 0, 1, 1, 60}, {0, 2, 3, 4, 512}, kLimit, kSensor, kOutput}));
  EXPECT_EQ(module->SelectedStepRow, 1);
  EXPECT_EQ(module->SelectedSequenceStep, 0);
  EXPECT_EQ(TableWrites(), 1);

  // A new sequence, without a current step, goes to its place among the others.
  SetTable({kWait, kWait, Of(2, {kWait})[0]});
  module->SelectSequence(1);
  EXPECT_EQ(module->InsertSequenceStep(1, 1, modes, devices, elements, values), 2);
  EXPECT_EQ(SequenceColumn(5), (std::vector<int>{0, 0, 1, 2, 255}));
  EXPECT_EQ(TableWrites(), 1);

  // No room: the table stays as it was.
  SetTable(Rows(kTableRows - 2, kWait));
  module->SelectSequence(0);
  EXPECT_EQ(module->InsertSequenceStep(0, 3, modes, devices, elements, values), -1);
  EXPECT_EQ(TableWrites(), 0);
  module->SelectSequenceStep(0);
  EXPECT_EQ(module->InsertSequenceStep(0, 2, modes, devices, elements, values), 1);
  EXPECT_EQ(module->FindFreeSequenceRow(), kTableRows);

  // An empty table takes a step as long as the table.
  SetTable({});
  module->SelectSequence(0);
  const std::vector<uint8_t> bytes(kTableRows, 0);
  const std::vector<double> waits(kTableRows, 5);
  EXPECT_EQ(module->InsertSequenceStep(0, kTableRows, bytes.data(), bytes.data(), bytes.data(), waits.data()), 0);
  EXPECT_EQ(module->FindFreeSequenceRow(), kTableRows);

  SetTable({kWait});
  module->SelectedStepRow = kTableRows;
  EXPECT_EQ(module->InsertSequenceStep(0, 1, modes, devices, elements, values), -2);
  EXPECT_EQ(TableWrites(), 0);
}

TEST_F(SequenceTableTest, DeletingAStepTakesItsLinkedRowsAndMayEmptyTheName) {
  SetTable({kWait, kLimit, kSensor, kOutput});
  module->SelectSequence(0);
  module->SelectSequenceStep(1);
  EXPECT_TRUE(module->DeleteSequenceStep(1, false));
  EXPECT_EQ(Table(3), (Rows{kWait, kOutput, {255, 0, 0, 0, 0}}));
  EXPECT_EQ(TableWrites(), 1);

  const struct {
    bool keepName;
    std::string name;
  } cases[] = {{false, ""}, {true, "Evening"}};
  for (const auto& c : cases) {
    SetTable({kWait, kOutput});
    SetName(1, "Evening");
    module->SelectSequence(1);
    EXPECT_TRUE(module->DeleteSequenceStep(1, c.keepName));
    EXPECT_EQ(SequenceColumn(2), (std::vector<int>{0, 255}));
    EXPECT_EQ(Name(1), c.name) << c.keepName;
    EXPECT_EQ(Table(2)[1], (Row{255, 0, 0, 0, 0}));
  }

  // Without a current step, or with one outside the table, nothing is written.
  for (int row : {-1, kTableRows}) {
    SetTable({kWait, kOutput});
    module->SelectSequence(0);
    module->SelectedStepRow = row;
    EXPECT_FALSE(module->DeleteSequenceStep(1, false)) << row;
    EXPECT_EQ(TableWrites(), 0) << row;
  }
}

TEST_F(SequenceTableTest, MovingAStepExchangesItWithItsNeighbourInOneWrite) {
  constexpr Row kA{0, 0, 0, 0, 10}, kOther{0, 0, 0, 0, 20};
  // Step 0 is one row, step 1 two: [A, L1, B] become [L1, B, A] from either side.
  for (const auto& [from, to] : {std::pair{1, 0}, std::pair{0, 1}}) {
    SetTable({kA, kLimit, kSensor, kOutput});
    module->SelectSequence(0);
    module->SelectSequenceStep(from);
    module->MoveSequenceStep(to);
    EXPECT_EQ(Table(4), (Rows{kLimit, kSensor, kA, kOutput})) << from;
    EXPECT_EQ(module->SelectedSequenceStep, from);
    EXPECT_EQ(module->SelectedStepRow, from == 1 ? 2 : 0);
    EXPECT_EQ(TableWrites(), 1);
  }

  // A step that is no neighbour, or in another sequence, moves nothing.
  SetTable({kA, kLimit, kSensor, kOther, kOutput});
  module->SelectSequence(0);
  module->MoveSequenceStep(2);
  module->MoveSequenceStep(3);
  EXPECT_EQ(Table(5), (Rows{kA, kLimit, kSensor, kOther, kOutput}));
  EXPECT_EQ(TableWrites(), 0);
  module->SelectSequenceStep(-1);
  module->MoveSequenceStep(0);
  EXPECT_EQ(TableWrites(), 0);

  module->SwapSequenceRows(0, kTableRows);
  module->SwapSequenceRows(-1, 0);
  EXPECT_EQ(TableWrites(), 0);
  module->SwapSequenceRows(0, 3);
  EXPECT_EQ(Table(4), (Rows{kOther, kLimit, kSensor, kA}));
}

}  // namespace
