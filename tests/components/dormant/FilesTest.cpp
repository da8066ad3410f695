// The ini and HCF forms of the older items, on the memory ini. Items without a connection are
// local value holders, so a file read lands in the held values.
#include <gtest/gtest.h>

#include "tests/components/dormant/DormantFixture.h"
#include "dormant/ini/TMemIniData.h"
#include "dormant/items/TQylMatrix.h"
#include "dormant/items/TQylNumber.h"
#include "dormant/items/TQylVector.h"

namespace {

// Writes items to an ini held in memory and reads them back, in two forms: plain keys with one
// value per element, and HCF lines that carry a whole item. Name gives an item the section and key
// it is stored under, and Line and Keys look at the stored text itself, so the exact format is
// checked and not just the round trip. Items usually have no connection, so a read ends in the
// held values. Where a read must prove itself, the test first changes the held values to something
// else.
class Files : public ::testing::Test {
 protected:
  template <typename Item>
  void Name(Item& item, const char* key = "Level") {
    item.FileSection = QStringLiteral("Items");
    item.FileKeyName = QString::fromLatin1(key);
  }
  QStringList Keys() {
    QStringList names;
    ini.ReadSection("Items", &names);
    return names;
  }
  // The default "missing" lets a test tell an absent key from an empty one.
  QString Line(const char* key = "Level") { return ini.ReadString("Items", key, "missing"); }

  // Declared before ini, which is constructed with its address; members are built in this order
  // and destroyed in reverse.
  QByteArray buffer;
  TMemIniData ini{&buffer};
};

TEST_F(Files, NothingHappensWithoutBothNamesAndOneAloneFails) {
  TQylNumber number;
  // With no names at all the item simply is not stored, which counts as success. One name without
  // the other is an incomplete setup and fails in all four calls.
  for (const auto& [section, key, result] :
       {std::tuple{"", "", true}, std::tuple{"S", "", false}, std::tuple{"", "K", false}}) {
    number.FileSection = section;
    number.FileKeyName = key;
    EXPECT_EQ(number.WriteToFile(&ini), result);
    EXPECT_EQ(number.ReadFromFile(&ini), result);
    EXPECT_EQ(number.WriteToHCFFile(&ini), result);
    EXPECT_EQ(number.ReadFromHCFFile(&ini), result);
  }
  // Neither the successes nor the failures may leave a trace in the file.
  QStringList sections;
  ini.ReadSections(&sections);
  EXPECT_TRUE(sections.isEmpty());
}

TEST_F(Files, EachKindNamesItsElementsByRowAndColumn) {
  struct Case {
    std::function<void(TQylSerialData*&)> make;
    QStringList keys;
  };
  QObject owner;
  // An index of -1, or a dimension of 1, adds nothing to the key. A vector's own index takes the
  // place that is left free: with row 2 fixed the keys are Level2_0 and Level2_1, with column 2
  // fixed Level0_2 and Level1_2.
  const Case cases[] = {
      {[&](TQylSerialData*& i) { i = new TQylNumber(&owner); }, {"Level"}},
      {[&](TQylSerialData*& i) { i = new TQylNumber(&owner, 1, 3, -1); }, {"Level3"}},
      {[&](TQylSerialData*& i) { i = new TQylNumber(&owner, 1, 3, 1); }, {"Level3_1"}},
      {[&](TQylSerialData*& i) {
         auto* v = new TQylVector(&owner);
         v->SetArrayDimension(2);
         i = v;
       }, {"Level0", "Level1"}},
      {[&](TQylSerialData*& i) {
         auto* v = new TQylVector(&owner, 1, 2, -1);
         v->SetArrayDimension(2);
         i = v;
       }, {"Level2_0", "Level2_1"}},
      {[&](TQylSerialData*& i) {
         auto* v = new TQylVector(&owner, 1, -1, 2);
         v->SetArrayDimension(2);
         i = v;
       }, {"Level0_2", "Level1_2"}},
      {[&](TQylSerialData*& i) { i = new TQylMatrix(&owner); }, {"Level"}},
      {[&](TQylSerialData*& i) {
         auto* m = new TQylMatrix(&owner);
         m->SetRowCount(2);
         i = m;
       }, {"Level0", "Level1"}},
      {[&](TQylSerialData*& i) {
         auto* m = new TQylMatrix(&owner);
         m->SetRowCount(2);
         m->SetColCount(2);
         i = m;
       }, {"Level0_0", "Level0_1", "Level1_0", "Level1_1"}},
  };
  for (const Case& c : cases) {
    // Keys left from the previous case would otherwise show up in this one's list.
    ini.EraseSection("Items");
    TQylSerialData* item = nullptr;
    c.make(item);
    Name(*item);
    ASSERT_TRUE(item->WriteToFile(&ini));
    EXPECT_EQ(Keys(), c.keys);
  }
}

TEST_F(Files, UserValuesReadWithEitherSeparatorAndIntegersMustBeIntegers) {
  TQylNumber number;
  Name(number);
  number.SetDataLength(2);
  number.Transformation = ttFormula;
  number.SetCoeffs({1, 0, 0, 10});
  int raw = 25;
  number.InitData(&raw);
  ASSERT_TRUE(number.WriteToFile(&ini));
  // The raw 25 is stored as the user value 25 / 10 = 2.5, with a point.
  EXPECT_EQ(Line(), "2.5");
  for (const char* text : {"3,5", "3.5"}) {
    ini.WriteString("Items", "Level", text);
    ASSERT_TRUE(number.ReadFromFile(&ini));
    // 3.5 is converted back to the raw 35, whichever separator the text used.
    EXPECT_EQ(number.EcuValue(), 35);
  }
  ini.WriteString("Items", "Level", "abc");
  EXPECT_FALSE(number.ReadFromFile(&ini));
  // From here the raw integer is stored. That it is 35 also shows that the unreadable "abc" left
  // the held value alone.
  number.StoreUserValue = false;
  ASSERT_TRUE(number.WriteToFile(&ini));
  EXPECT_EQ(Line(), "35");
  // A fraction is no raw integer, so it is refused and not rounded.
  ini.WriteString("Items", "Level", "12.5");
  EXPECT_FALSE(number.ReadFromFile(&ini));
  ini.DeleteKey("Items", "Level");
  EXPECT_FALSE(number.ReadFromFile(&ini));
  EXPECT_EQ(number.EcuValue(), 35);
}

TEST_F(Files, AVectorKeepsElementsWhoseKeysAreMissing) {
  TQylVector vector;
  Name(vector);
  vector.SetArrayDimension(3);
  const int held[3] = {1, 2, 3};
  vector.SetDataInEcu(held);
  ini.WriteString("Items", "Level0", "7");
  // Level1 is absent and Level2 is not a number; both elements keep what they held, and the read
  // as a whole still succeeds.
  ini.WriteString("Items", "Level2", "x");
  ASSERT_TRUE(vector.ReadFromFile(&ini));
  EXPECT_EQ(vector.EcuData(), (std::vector<int>{7, 2, 3}));
  // The row used while going through the elements must be put back to -1, or later key names would
  // carry an index.
  EXPECT_EQ(vector.CurrentRow, -1);
}

TEST_F(Files, OldReadModeChangesNoDeviceButTellsTheControls) {
  RecordingConnection fixture;
  TRecordingSerLibrary* library = fixture.Library();
  ASSERT_NE(library, nullptr);
  TQylNumber number;
  Name(number);
  number.SetConnection(&fixture.connection);
  RecordingControl control;
  number.AddClient(&control);
  number.OldReadFileMode = true;
  ini.WriteString("Items", "Level", "9");
  ASSERT_TRUE(number.ReadFromFile(&ini));
  EXPECT_EQ(number.EcuValue(), 9);
  // Checks the journal directly, so that not even a read may have gone to the device.
  EXPECT_TRUE(library->Journal.empty());
  EXPECT_EQ(control.Messages, (std::vector<Message>{{WM_DATACHANGED, Param(&number), 0}}));

  number.OldReadFileMode = false;  // now it is written, and a refusal shows the held value again
  library->Results = {false};
  ini.WriteString("Items", "Level", "10");
  // Gives the item a known value to fall back to when the write of 10 is refused.
  number.InitData(std::array<int, 1>{9}.data());
  EXPECT_FALSE(number.ReadFromFile(&ini));
  EXPECT_EQ(RecordingConnection::TakeCalls(library), (std::vector<std::string>{"WriteValue 0 10"}));
  // The control is told even though the write failed, so that it shows the held value again.
  EXPECT_EQ(control.Messages.back(), (Message{WM_DATACHANGED, Param(&number), 0}));
}

TEST_F(Files, HcfLinesOfTheThreeKindsByteForByte) {
  TQylNumber number(nullptr, 0x15, -1, -1);
  Name(number, "N");
  number.SetDataLength(2);
  number.InitData(std::array<int, 1>{300}.data());
  ASSERT_TRUE(number.WriteToHCFFile(&ini));
  // The identifier 215 is 0x15 with 0x200 for the two-byte length, followed by the mask, two
  // dimensions and the value: 300 is 12C in hex.
  EXPECT_EQ(Line("N"), "F0 215 FFFF 1 1 12C");

  TQylVector vector(nullptr, 0x15, -1, -1);
  Name(vector, "V");
  vector.SetArrayDimension(5);
  const int values[5] = {1, 2, 3, 4, 255};
  vector.SetDataInEcu(values);
  ASSERT_TRUE(vector.WriteToHCFFile(&ini));
  // A vector's five elements show in the leading 5 of 5115, while the two dimension fields stay 1
  // 1.
  EXPECT_EQ(Line("V"), "F3 5115 FF 1 1 1 2 3 4 FF");

  TQylMatrix matrix(nullptr, 0x20);
  Name(matrix, "M");
  matrix.SetColCount(2);
  matrix.SetRowCount(3);
  int r0[2] = {1, 2}, r1[2] = {3, 4}, r2[2] = {5, 6};
  int* rows[3] = {r0, r1, r2};
  matrix.SetDataInEcu(rows);
  ASSERT_TRUE(matrix.WriteToHCFFile(&ini));
  // The dimensions are columns, then rows, and the values run down the columns: 1 3 5 is the first
  // column, 2 4 6 the second.
  EXPECT_EQ(Line("M"), "F8 2120 FF 2 3 1 3 5 2 4 6");

  // Turns the rows round first, so that the read has something to put right.
  matrix.SetDataInEcu(std::array<int*, 3>{r2, r1, r0}.data());
  ASSERT_TRUE(matrix.ReadFromHCFFile(&ini));
  EXPECT_EQ(matrix.EcuData(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(matrix.ReadFromHCFFile(&ini));  // the line was consumed
  EXPECT_EQ(Line("M"), "missing");
}

TEST_F(Files, NegativeValuesTravelAsTwosComplement) {
  TQylNumber number(nullptr, 0x15, 1, -1);
  Name(number, "N");
  number.SetDataLength(2);
  number.SetSigned(true);
  number.InitData(std::array<int, 1>{-2}.data());
  ASSERT_TRUE(number.WriteToHCFFile(&ini));
  // The value is written as a full 32-bit number, FFFFFFFE, although item and mask are only two
  // bytes wide.
  EXPECT_EQ(Line("N"), "F1 615 FFFF 1 1 FFFFFFFE");
  number.InitData(std::array<int, 1>{0}.data());
  ASSERT_TRUE(number.ReadFromHCFFile(&ini));
  EXPECT_EQ(number.EcuValue(), -2);
}

TEST_F(Files, ABadHcfLineIsRefusedWholeAndKept) {
  TQylVector vector(nullptr, 0x15, -1, -1);
  Name(vector, "V");
  vector.SetArrayDimension(5);
  TQylMatrix matrix(nullptr, 0x20);
  Name(matrix, "M");
  matrix.SetColCount(2);
  matrix.SetRowCount(3);
  TQylNumber number(nullptr, 0x15, -1, -1);
  Name(number, "N");
  RecordingControl control;
  vector.AddClient(&control);
  // In turn: six values for five elements, a value that is not hex, one of more than 32 bits, an
  // empty field from a double space, seven values for six elements, and a dimension that is not
  // hex.
  for (const auto& [item, key, line] :
       {std::tuple<TQylSerialData*, const char*, const char*>{&vector, "V", "F3 5115 FF 1 1 1 2 3 4 5 6"},
        {&number, "N", "F0 15 FF 1 1 XYZ"},
        {&number, "N", "F0 15 FF 1 1 100000000"},
        {&number, "N", "F0 15 FF  1 1 5"},
        {&matrix, "M", "F8 2120 FF 2 3 1 2 3 4 5 6 7"},
        {&matrix, "M", "F8 2120 FF 2 G 1 2 3 4 5 6"}}) {
    SCOPED_TRACE(line);
    ini.WriteString("Items", key, line);
    EXPECT_FALSE(item->ReadFromHCFFile(&ini));
    // A refused line stays in the file, whereas a line that was read is removed.
    EXPECT_EQ(Line(key), line);
  }
  // The first five values of the vector's line were fine, yet none of them was taken: the line is
  // checked whole before anything is stored, and no control is told.
  EXPECT_EQ(vector.EcuData(), std::vector<int>(5, 0));
  EXPECT_TRUE(control.Messages.empty());
}

TEST_F(Files, AShortHcfLineReadsItsMissingFieldsAsZeroAndAMatrixTakesTheValuesForItsOwnDimensions) {
  TQylVector vector(nullptr, 0x15, -1, -1);
  Name(vector, "V");
  vector.SetArrayDimension(5);
  TQylMatrix matrix(nullptr, 0x20);  // 2 columns, 3 rows
  Name(matrix, "M");
  matrix.SetColCount(2);
  matrix.SetRowCount(3);
  struct Case {
    TQylArrayData* item;
    const char* key;
    const char* line;
    std::vector<int> values;  // row after row
  };
  // For the vector, "1 2 7" gives 1 and 2 to the first elements and 7 to the last, with zeros
  // between. The matrix fills its first column with 1, 2, 3 and its second with 4, 5, 6; held row
  // by row, that is 1, 4, 2, 5, 3, 6. The values 7 and 8 beyond its six elements are dropped.
  const Case cases[] = {
      // The fields a short line lacks come before its last one, which goes to the last element.
      {&vector, "V", "F3 5115 FF 1 1 7", {0, 0, 0, 0, 7}},
      {&vector, "V", "F3 5115 FF 1 1 1 2 7", {1, 2, 0, 0, 7}},
      // Column by column as the line counts them, then column by column over the matrix's own.
      {&matrix, "M", "F8 2120 FF 3 2 1 2 3 4 5 6", {1, 4, 2, 5, 3, 6}},
      {&matrix, "M", "F8 2120 FF 2 4 1 2 3 4 5 6 7 8", {1, 4, 2, 5, 3, 6}},
      {&matrix, "M", "F8 2120 FF 1 2 1 2", {1, 0, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ini.WriteString("Items", c.key, c.line);
    EXPECT_TRUE(c.item->ReadFromHCFFile(&ini));
    EXPECT_EQ(c.item->EcuData(), c.values);
    EXPECT_EQ(Line(c.key), "missing") << "the line is consumed";
  }
}

TEST_F(Files, SectionCallsUseTheirSectionAndRestoreTheItems) {
  TQylNumber number;
  Name(number);
  number.InitData(std::array<int, 1>{4}.data());
  ASSERT_TRUE(number.WriteToSection(&ini, "Other"));
  // The section given in the call replaces the item's own only while the call runs, on writing and
  // on reading alike.
  EXPECT_EQ(number.FileSection, "Items");
  EXPECT_EQ(ini.ReadString("Other", "Level", ""), "4");
  // Clears the held value, so that the 4 can only come from the other section.
  number.InitData(std::array<int, 1>{0}.data());
  ASSERT_TRUE(number.ReadFromSection(&ini, "Other"));
  EXPECT_EQ(number.EcuValue(), 4);
  EXPECT_EQ(number.FileSection, "Items");
}

}  // namespace
