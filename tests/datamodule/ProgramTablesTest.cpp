// The program tables the pages edit through the module, on the simulated main unit and light
// dimmer: the black-out programs, the function keys in both formats, the XY programs' row groups
// and the points of a light program. Every change that moves rows is one write of its table.
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "tests/datamodule/LiveSystemFixture.h"

namespace {

// Serial codes of the items under test; the first three belong to the main unit, kLightPrograms to
// the light dimmer.
constexpr uint16_t kBlackOut = 34, kOldKeys = 31, kNewKeys = 42, kLightPrograms = 3;

// The tests prepare a table in the simulated device, let the module change it, then read the
// device's bytes back and count write requests. Both sides matter: the bytes prove the result, the
// count proves the rows did not go out one by one.
class ProgramTablesTest : public LiveSystemTest {
 protected:
  TMsBaseData* Item(const char* name) { return FindItem(*module->Master, name); }
  // Black-out rows {duration, wait, output}.
  void SetBlackOut(std::vector<std::array<int, 3>> rows) {
    // Eight rows of five bytes. Rows not given stay zero, and a wait of 0 marks a row as free.
    Bytes contents(8 * 5, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
      const auto& [duration, wait, output] = rows[r];
      // Both times are 16-bit words, low byte first: a wait of 300 is stored as 0x2C, 0x01.
      std::copy_n(Bytes{static_cast<uint8_t>(duration), static_cast<uint8_t>(duration >> 8), static_cast<uint8_t>(wait),
                        static_cast<uint8_t>(wait >> 8), static_cast<uint8_t>(output)}.begin(),
                  5, contents.begin() + static_cast<std::ptrdiff_t>(r * 5));
    }
    ASSERT_TRUE(engine->SetItemContents(kMainUnit, kBlackOut, contents));
    // The contents were changed behind the module's back, so the item must be loaded again or the
    // module would sort and delete the rows it held before.
    ASSERT_TRUE(Item("ProgrammiBlackOut")->LoadAllData());
  }
  std::vector<std::array<int, 3>> BlackOut(int rows) {
    const Bytes c = engine->ItemContents(kMainUnit, kBlackOut);
    std::vector<std::array<int, 3>> found;
    for (int r = 0; r < rows; ++r) {
      const size_t at = static_cast<size_t>(r) * 5;
      found.push_back({c[at] | c[at + 1] << 8, c[at + 2] | c[at + 3] << 8, c[at + 4]});
    }
    return found;
  }
  int TableWrites(uint16_t device, int item) { return Writes(engine->RequestLog(), static_cast<uint8_t>(device), item); }
};

TEST_F(ProgramTablesTest, BlackOutProgramsStaySortedByTheirWait) {
  Connect();
  SetBlackOut({{1, 300, 0x10}, {2, 120, 0x11}, {3, 0, 0x12}});
  // Field 1 is the wait. Row 2 was free until this edit, which comes before the log is cleared so
  // that only the sort's own write is counted.
  Item("ProgrammiBlackOut")->SetVectorField(2, 1, 200);
  engine->ClearRequestLog();
  module->SortBlackOutProgram(2);
  // The longest wait comes first, so the row with 200 settles between 300 and 120.
  EXPECT_EQ(BlackOut(3), (std::vector<std::array<int, 3>>{{1, 300, 0x10}, {3, 200, 0x12}, {2, 120, 0x11}}));
  EXPECT_EQ(TableWrites(kMainUnit, kBlackOut), 1);

  SetBlackOut({{1, 300, 0x10}, {2, 200, 0x11}, {3, 120, 0x12}, {4, 0, 0x13}});
  engine->ClearRequestLog();
  module->DeleteBlackOutProgram(0);
  // The rows below the deleted one move up. The last used row is freed by zeroing its wait alone,
  // so duration 3 and output 0x12 remain in it as leftovers.
  EXPECT_EQ(BlackOut(4), (std::vector<std::array<int, 3>>{{2, 200, 0x11}, {3, 120, 0x12}, {3, 0, 0x12}, {4, 0, 0x13}}));
  EXPECT_EQ(TableWrites(kMainUnit, kBlackOut), 1);
  engine->ClearRequestLog();
  module->DeleteBlackOutProgram(3);  // a free row
  EXPECT_EQ(TableWrites(kMainUnit, kBlackOut), 0);
  // The output byte holds the unit in its high half and the output in its low half: 0x12 is unit
  // 1, output 2.
  EXPECT_EQ(module->FindBlackOutProgram(1, 2), 1);
  EXPECT_EQ(module->FindBlackOutProgram(1, 3), -1);  // only a free row names it
  // Row 8 is past the last row, 7, so the swap must leave the table as it was.
  module->SwapBlackOutPrograms(0, 8);
  EXPECT_EQ(module->FindBlackOutProgram(1, 1), 0);
}

TEST_F(ProgramTablesTest, FunctionKeysInTheNewFormatWhenTheMainUnitHasIt) {
  Connect();
  EXPECT_EQ(module->GetFunctionKeyFormat(), 1);  // both items: the old one is reported
  // The reported format is 1 in both function key tests, so it is this limit, 36000 here and 900
  // with the old item alone, that shows which item is in use.
  EXPECT_EQ(module->GetFunctionKeyMaxTime(), 36000);
  module->SetFunctionKeyType(0, 5);
  module->SetFunctionKeyTime(0, 70000);
  EXPECT_EQ(module->GetFunctionKeyType(0), 5);
  // The time is capped at what 16 bits hold, not at the 36000 given as the maximum.
  EXPECT_EQ(module->GetFunctionKeyTime(0), 65535);
  // Three bytes a key: type, then time with its low byte first. Four keys make twelve bytes.
  EXPECT_EQ(engine->ItemContents(kMainUnit, kNewKeys), (Bytes{5, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Keys run from 0 to 3; an index outside them reads as 0 instead of failing.
  EXPECT_EQ(module->GetFunctionKeyType(4), 0);
  EXPECT_EQ(module->GetFunctionKeyTime(-1), 0);

  // The old words, still held, go into the new item after a firmware change.
  ASSERT_TRUE(engine->SetItemContents(kMainUnit, kOldKeys, {0x28, 0xA3, 0x0A, 0x00, 0, 0, 0, 0}));
  ASSERT_TRUE(Item("ShortCutTasti")->LoadAllData());
  module->ConvertFunctionKeysToNewFormat();
  // An old word keeps the type in its top three bits and the time in the lower thirteen: 0xA328
  // splits into type 5 and time 0x0328, and 0x000A into type 0 and time 10.
  EXPECT_EQ(engine->ItemContents(kMainUnit, kNewKeys), (Bytes{5, 0x28, 0x03, 0, 0x0A, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ProgramTablesTest, FunctionKeysInTheOldFormatKeepTheirTypeBits) {
  Connect({}, [](qyl::sim::SimInstallation& installation) {
    auto& items = Device(installation, kMainUnit).items;
    items.erase(std::remove_if(items.begin(), items.end(), [](const auto& i) { return i.serialCode == kNewKeys; }),
                items.end());
  });
  EXPECT_EQ(module->GetFunctionKeyFormat(), 1);
  EXPECT_EQ(module->GetFunctionKeyMaxTime(), 900);
  module->SetFunctionKeyType(0, 6);
  module->SetFunctionKeyTime(0, 9000);
  // Here the time is cut to thirteen bits, not capped: 9000 - 8192 = 808. Otherwise its upper bits
  // would run into the type, which must still read 6.
  EXPECT_EQ(module->GetFunctionKeyTime(0), 9000 & 0x1FFF);
  EXPECT_EQ(module->GetFunctionKeyType(0), 6);
  EXPECT_EQ(module->GetFunctionKeyType(4), 0);
}

TEST_F(ProgramTablesTest, XYRowsAreReplacedAtTheirProgramsPlaceInOneWrite) {
  Connect();
  TMsBaseData* outputs = Item("UsciteProgrammiComplessi");
  const auto set = [&](std::vector<int> owners) {
    // Sixteen rows of three bytes, the first being the owning program; 255 marks a free row.
    Bytes contents(16 * 3, 255);
    for (size_t r = 0; r < owners.size(); ++r) {
      contents[r * 3] = static_cast<uint8_t>(owners[r]);
      contents[r * 3 + 1] = static_cast<uint8_t>(r);  // tells the rows apart
    }
    ASSERT_TRUE(engine->SetItemContents(kMainUnit, kXYOutputs, contents));
    ASSERT_TRUE(outputs->LoadAllData());
    engine->ClearRequestLog();
  };
  const auto owners = [&](int rows) {
    const Bytes c = engine->ItemContents(kMainUnit, kXYOutputs);
    std::vector<int> found;
    for (int r = 0; r < rows; ++r) found.push_back(c[static_cast<size_t>(r) * 3]);
    return found;
  };
  set({1, 1, 3});
  // The return value is the first row given to the program: the new rows follow program 1's two,
  // so they start at row 2.
  EXPECT_EQ(module->InsertXYProgramRows(outputs, 2, 2), 2);
  EXPECT_EQ(owners(5), (std::vector<int>{1, 1, 2, 2, 3}));
  EXPECT_EQ(engine->ItemContents(kMainUnit, kXYOutputs)[4 * 3 + 1], 2);  // program 3's row moved down
  EXPECT_EQ(TableWrites(kMainUnit, kXYOutputs), 1);
  set({1, 1, 3});
  // Program 1 already owns two rows, and asking for one replaces them instead of adding to them.
  // The table shrinks and program 3 moves up to row 1.
  EXPECT_EQ(module->InsertXYProgramRows(outputs, 1, 1), 0);
  EXPECT_EQ(owners(5), (std::vector<int>{1, 3, 255, 255, 255}));
  EXPECT_EQ(TableWrites(kMainUnit, kXYOutputs), 1);
  set({1, 1, 3});
  module->RemoveXYProgramRows(outputs, 1);
  EXPECT_EQ(owners(5), (std::vector<int>{3, 255, 255, 255, 255}));
  EXPECT_EQ(TableWrites(kMainUnit, kXYOutputs), 1);
  set({1, 1, 3});
  EXPECT_EQ(module->CountXYProgramRowsAvailable(outputs, 1), 15);  // its own two and thirteen free
  set(std::vector<int>(16, 0));
  // Program 0 fills all sixteen rows and program 1 has none of its own to give up, so there is no
  // room.
  EXPECT_EQ(module->InsertXYProgramRows(outputs, 1, 1), -1);
}

TEST_F(ProgramTablesTest, LightProgramPointsEndAtTheFirstUnusedPower) {
  Connect([this] {
    Bytes programs = engine->ItemContents(kLights, kLightPrograms);
    const size_t element = 18;  // six times and six powers
    const auto power = [&](int channel, int program, int point) {
      // Each channel has four programs, and the powers start after twelve bytes of times: channel
      // 1, program 2, point 0 is at (1 * 4 + 2) * 18 + 12 = 120.
      return (static_cast<size_t>(channel) * 4 + static_cast<size_t>(program)) * element + 12 + static_cast<size_t>(point);
    };
    for (int point = 0; point < 3; ++point) programs[power(1, 2, point)] = 50;
    for (int point = 0; point < 6; ++point) programs[power(0, 0, point)] = 10;
    ASSERT_TRUE(engine->SetItemContents(kLights, kLightPrograms, programs));
  });
  module->SelectLightDimmer(0);
  EXPECT_EQ(module->CountLightProgramPoints(1, 2), 3);
  // With all six powers in use there is no unused one to stop at, so the count must end at the
  // table's limit.
  EXPECT_EQ(module->CountLightProgramPoints(0, 0), 6);
  EXPECT_EQ(module->CountLightProgramPoints(2, 2), 0);
  // As a signed byte 200 becomes -56, so this checks a negative channel.
  EXPECT_EQ(module->CountLightProgramPoints(static_cast<int8_t>(200), 0), 0);
  EXPECT_EQ(module->CountLightProgramPoints(0, 4), 0);
  EXPECT_EQ(module->CountLightProgramPoints(5, 0), 0);  // beyond the dimmer's four channels
}

}  // namespace
