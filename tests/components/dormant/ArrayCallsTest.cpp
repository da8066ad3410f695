// Vectors and matrices over the recording serial library: each case of the read and write tables
// makes exactly its calls inside the lock, and the shapes follow their setters.
#include <gtest/gtest.h>

#include <array>

#include "tests/components/dormant/DormantFixture.h"
#include "dormant/items/TQylMatrix.h"
#include "dormant/items/TQylVector.h"

namespace {

using CallList = std::vector<std::string>;

// Runs vectors and matrices against a library that records each call as a line of text, then
// compares those lines with expected tables. A test attaches an item, presets what the library
// will return, performs one operation and takes the recorded calls before the next one. The items
// also keep the last values, so the tests check that cache next to the calls. The shape tests at
// the end need no library: they check how setters limit dimensions, notify clients and convert
// default values.
class ArrayCalls : public ::testing::Test, public RecordingConnection {
 protected:
  void SetUp() override {
    library = Library();
    ASSERT_NE(library, nullptr);
  }
  // The code 0x20 forms the last two digits of the identifiers in the tables. In 3120 the 3 is the
  // dimension and the 1 stands for one-byte values; two-byte values show a 3 there.
  template <typename Item>
  void Attach(Item& item) {
    item.SetConnection(&connection);
    item.SetSerialCode(0x20);
  }
  // Empties the journal as it returns it, so consecutive comparisons see just the calls made in
  // between.
  CallList Taken() { return TakeCalls(library); }
  TRecordingSerLibrary* library = nullptr;
};

// `reads` leaves out the opening IsConnected and the closing GetLastError, which the test adds
// around each list. The write lists are complete.
struct VectorCase {
  const char* name;
  TVectorType type;
  bool byAddress;
  bool singleElements;
  CallList reads;
  CallList writes;
  const char* elementWrite;
};

TEST_F(ArrayCalls, VectorTables) {
  // Whole-item calls are used where the layout allows it. A matrix column has no such call, so it
  // goes element by element in both directions, as does access by address, where element i of one
  // byte lies at 16 + i.
  const VectorCase cases[] = {
      {"vector item", vtSingle, false, false, {"ReadData 3120"}, {"WriteData 3120 1 2 3"},
       "WriteElement 3120 1 9"},
      {"one by one", vtSingle, false, true, {"ReadData 3120"},
       {"WriteElement 3120 0 1", "WriteElement 3120 1 2", "WriteElement 3120 2 3"},
       "WriteElement 3120 1 9"},
      {"matrix row", vtMatrixRow, false, false, {"ReadElement 3020 2"}, {"WriteRow 3120 2 1 2 3"},
       "WriteMatrixElement 3120 2 1 9"},
      {"matrix row one by one", vtMatrixRow, false, true, {"ReadElement 3020 2"},
       {"WriteMatrixElement 3120 2 0 1", "WriteMatrixElement 3120 2 1 2",
        "WriteMatrixElement 3120 2 2 3"},
       "WriteMatrixElement 3120 2 1 9"},
      {"matrix column", vtMatrixCol, false, false,
       {"ReadMatrixElement 3120 0 2", "GetLastError", "ReadMatrixElement 3120 1 2", "GetLastError",
        "ReadMatrixElement 3120 2 2", "GetLastError"},
       {"WriteMatrixElement 3120 0 2 1", "WriteMatrixElement 3120 1 2 2",
        "WriteMatrixElement 3120 2 2 3"},
       "WriteMatrixElement 3120 1 2 9"},
      {"by address", vtSingle, true, false,
       {"ReadByAddress 3120 16", "GetLastError", "ReadByAddress 3120 17", "GetLastError",
        "ReadByAddress 3120 18", "GetLastError"},
       {"WriteByAddress 3120 16 1", "WriteByAddress 3120 17 2", "WriteByAddress 3120 18 3"},
       "WriteByAddress 3120 17 9"},
  };
  for (const VectorCase& c : cases) {
    SCOPED_TRACE(c.name);
    TQylVector vector;
    Attach(vector);
    vector.SetArrayDimension(3);
    vector.SetType(c.type);
    // Both indexes get 2 in all cases; the type decides which one counts. A row uses it as the
    // first number of its matrix calls, a column as the second.
    vector.SetRowIndex(2);
    vector.SetColIndex(2);
    vector.ByAddress = c.byAddress;
    vector.Address = 16;
    vector.SingleElementAccess = c.singleElements;
    library->ReadValues = {1, 2, 3};
    double values[3] = {};
    ASSERT_TRUE(vector.GetData(values));
    // Reads made element by element check GetLastError after each one, and the closing check still
    // follows.
    CallList reads{"IsConnected"};
    reads.insert(reads.end(), c.reads.begin(), c.reads.end());
    reads.push_back("GetLastError");
    EXPECT_EQ(Taken(), reads);
    const int raw[3] = {1, 2, 3};
    ASSERT_TRUE(vector.SetEcuData(raw));
    EXPECT_EQ(Taken(), c.writes);
    ASSERT_TRUE(vector.SetData(9, 1));
    EXPECT_EQ(Taken(), (CallList{c.elementWrite}));
    // The single write changed element 1 in the cache too, and the others kept what SetEcuData
    // stored.
    EXPECT_EQ(vector.EcuData(), (std::vector<int>{1, 9, 3}));
  }
}

// An empty `rowWrites` means the row form is not exercised for that case.
struct MatrixCase {
  const char* name;
  int cols;
  int rows;
  bool singleElements;
  CallList reads;
  CallList writes;
  CallList rowWrites;  // none: the row form is that of the whole item
  const char* elementWrite;
  bool byAddress = false;
  int dataLength = 1;
};

TEST_F(ArrayCalls, MatrixTables) {
  // The shape picks the call: one value uses WriteValue, one row is treated as a vector, one
  // column is written by element, and a real matrix by row. By address, an element lies at 16 + 2
  // * (row * 2 + col) for two-byte values, so row 1, column 0 is at 20.
  const MatrixCase cases[] = {
      {"matrix", 2, 2, false, {"ReadElement 2120 0", "GetLastError", "ReadElement 2120 1", "GetLastError"},
       {"WriteRow 2120 0 1 2", "WriteRow 2120 1 3 4"}, {"WriteRow 2120 1 5 6"},
       "WriteMatrixElement 2120 1 0 9"},
      {"matrix one by one", 2, 2, true, {"ReadElement 2120 0", "GetLastError", "ReadElement 2120 1", "GetLastError"},
       {"WriteMatrixElement 2120 0 0 1", "WriteMatrixElement 2120 0 1 2",
        "WriteMatrixElement 2120 1 0 3", "WriteMatrixElement 2120 1 1 4"},
       {"WriteRow 2120 1 5 6"}, "WriteMatrixElement 2120 1 0 9"},
      {"single", 1, 1, false, {"ReadData 1020"}, {"WriteValue 1120 1"}, {}, "WriteValue 1120 9"},
      {"one row", 2, 1, false, {"ReadData 2120"}, {"WriteData 2120 1 2"}, {}, "WriteElement 2120 0 9"},
      {"one row one by one", 2, 1, true, {"ReadData 2120"},
       {"WriteElement 2120 0 1", "WriteElement 2120 1 2"}, {}, "WriteElement 2120 0 9"},
      {"one column", 1, 2, false, {"ReadElement 1020 0", "GetLastError", "ReadElement 1020 1", "GetLastError"},
       {"WriteElement 1120 0 1", "WriteElement 1120 1 3"}, {"WriteElement 1120 1 5"},
       "WriteElement 1120 1 9"},
      {"by address, two bytes a value", 2, 2, false,
       {"ReadByAddress 2320 16", "GetLastError", "ReadByAddress 2320 18", "GetLastError",
        "ReadByAddress 2320 20", "GetLastError", "ReadByAddress 2320 22", "GetLastError"},
       {"WriteByAddress 2320 16 1", "WriteByAddress 2320 18 2", "WriteByAddress 2320 20 3",
        "WriteByAddress 2320 22 4"},
       {"WriteByAddress 2320 20 5", "WriteByAddress 2320 22 6"}, "WriteByAddress 2320 20 9", true, 2},
  };
  for (const MatrixCase& c : cases) {
    SCOPED_TRACE(c.name);
    TQylMatrix matrix;
    Attach(matrix);
    matrix.SetDataLength(c.dataLength);
    matrix.SetColCount(c.cols);
    matrix.SetRowCount(c.rows);
    matrix.SingleElementAccess = c.singleElements;
    matrix.ByAddress = c.byAddress;
    matrix.Address = 16;
    library->ReadValues = {1, 2};
    ASSERT_TRUE(matrix.Refresh());
    CallList reads{"IsConnected"};
    reads.insert(reads.end(), c.reads.begin(), c.reads.end());
    reads.push_back("GetLastError");
    EXPECT_EQ(Taken(), reads);
    // The source is always two by two. A smaller shape takes the part it covers, so one column
    // sends 1 and 3, the first value of each row.
    int first[2] = {1, 2};
    int second[2] = {3, 4};
    int* raw[2] = {first, second};
    ASSERT_TRUE(matrix.SetEcuData(raw));
    EXPECT_EQ(Taken(), c.writes);
    if (!c.rowWrites.empty()) {
      // With one column just the 5 is sent; the 6 is ignored.
      const double row[2] = {5, 6};
      ASSERT_TRUE(matrix.SetData(row, 1));
      EXPECT_EQ(Taken(), c.rowWrites);
    }
    // The last row is used so that the row number matters. In a one-row item it is 0, and the
    // element call then carries the column alone.
    ASSERT_TRUE(matrix.SetInt(c.rows - 1, 0, 9));
    EXPECT_EQ(Taken(), (CallList{c.elementWrite}));
    EXPECT_EQ(matrix.GetInt(c.rows - 1, 0), 9);
  }
}

TEST_F(ArrayCalls, ElementLoopsStopAtTheFirstErrorAndAFailedReadKeepsTheValues) {
  TQylVector vector;
  Attach(vector);
  vector.SetArrayDimension(3);
  // A column is read element by element, which allows a failure in the middle of the item.
  vector.SetType(vtMatrixCol);
  const int raw[3] = {4, 5, 6};
  // Gives the cache known values to be kept; the calls this makes are cleared from the journal
  // before the part under test.
  vector.SetDataInEcu(raw);
  library->Journal.clear();
  // The first read succeeds with 7 and the second fails, so element 0 is replaced and elements 1
  // and 2 stay 5 and 6.
  library->Results = {true, false};
  library->ErrorFlags = 0x1;
  library->ReadValues = {7};
  double values[3] = {};
  EXPECT_FALSE(vector.Refresh());
  EXPECT_FALSE(vector.GetData(values));  // the first element read again, then the error
  EXPECT_EQ(vector.EcuData(), (std::vector<int>{7, 5, 6}));  // Refresh keeps what it read
  // Although the call failed, the caller's array holds the kept value for the element that could
  // not be read.
  EXPECT_EQ(values[1], 5);
}

TEST_F(ArrayCalls, VetoReadOnlyAndUnwritableValuesSendNothing) {
  TQylVector vector;
  Attach(vector);
  vector.SetArrayDimension(2);
  const int raw[2] = {1, 2};
  ASSERT_TRUE(vector.SetDataInEcu(raw));
  library->Journal.clear();
  // The veto applies to whole-item writes and to single-element writes alike.
  vector.BeforeSetData = [](TQylSerialData*, double*, double, int, int, bool& abort) { abort = true; };
  EXPECT_FALSE(vector.SetDataInEcu(raw));
  EXPECT_FALSE(vector.SetData(3, 0));
  // Removing the veto makes the next refusal depend on the value: 300 does not fit in one byte,
  // and the valid 1 before it is not sent either.
  vector.BeforeSetData = nullptr;
  const double big[2] = {1, 300};
  EXPECT_FALSE(vector.SetData(big));
  vector.ReadOnly = true;
  EXPECT_FALSE(vector.SetEcuData(raw));
  EXPECT_FALSE(vector.SetData(1, 0));
  // Index 2 is also past the end of a two-element vector.
  EXPECT_FALSE(vector.SetData(1, 2));
  EXPECT_TRUE(Taken().empty());
}

TEST_F(ArrayCalls, ElementsAreNamedToTheVetoAndTheConversionAsTheirKindCountsThem) {
  // The element each conversion and the veto see: a vector's by its index in CurrentRow, a
  // matrix's by row and column.
  using Element = std::pair<int, int>;
  std::vector<Element> converted;
  // Starts at a value that no item reports, since -1 is a real answer for a vector's column.
  Element asked{-2, -2};
  // The handlers capture the local lists by reference, so one helper can watch both items and
  // report into the same place.
  const auto watch = [&](TQylArrayData& item) {
    item.Transformation = ttCustom;
    item.OnConvertToUser = [&](TQylSerialData* i, int raw, double& user) {
      converted.emplace_back(i->CurrentRow, i->CurrentCol);
      user = raw;
    };
    item.OnConvertToEcu = [&](TQylSerialData* i, double user, int& raw) {
      converted.emplace_back(i->CurrentRow, i->CurrentCol);
      raw = static_cast<int>(user);
    };
    item.BeforeSetData = [&](TQylSerialData*, double*, double, int row, int col, bool&) { asked = {row, col}; };
  };
  TQylVector vector;
  Attach(vector);
  vector.SetArrayDimension(3);
  watch(vector);
  // Raw values need no conversion: `converted` later holds just the two entries made by SetData.
  ASSERT_TRUE(vector.SetDataInEcu(std::array<int, 3>{1, 2, 3}.data()));
  ASSERT_TRUE(vector.SetData(9, 2));
  EXPECT_EQ(asked, Element(2, -1));
  EXPECT_EQ(converted, (std::vector<Element>{{2, -1}, {2, -1}}));  // the previous value, then the new one
  converted.clear();
  double values[3] = {};
  vector.GetData(values);
  EXPECT_EQ(converted, (std::vector<Element>{{0, -1}, {1, -1}, {2, -1}}));
  // The current position is reset to -1 afterwards, so outside a conversion it names no element.
  EXPECT_EQ(Element(vector.CurrentRow, vector.CurrentCol), Element(-1, -1));

  TQylMatrix matrix;
  Attach(matrix);
  matrix.SetColCount(2);
  matrix.SetRowCount(2);
  watch(matrix);
  // Drops the entries the vector left, since both items share the list.
  converted.clear();
  ASSERT_TRUE(matrix.SetInt(1, 0, 9));
  EXPECT_EQ(asked, Element(1, 0));
  EXPECT_EQ(converted, (std::vector<Element>{{1, 0}, {1, 0}}));
  EXPECT_EQ(Element(matrix.CurrentRow, matrix.CurrentCol), Element(-1, -1));
}

TEST(ArrayShapes, DimensionsTypesAndTheirMessages) {
  TQylVector vector;
  vector.SetArrayDimension(300);
  // The dimension keeps its low byte: 300 - 256 = 44, which is 0x2C and forms the leading digits
  // of the identifier.
  EXPECT_EQ(vector.ArrayDimension(), 44);
  EXPECT_EQ(vector.DataId(), 0x2C100u);
  // All three are ignored: 256 has a low byte of 0, and -3 is refused although its low byte would
  // be 253.
  vector.SetArrayDimension(256);
  vector.SetArrayDimension(0);
  vector.SetArrayDimension(-3);
  EXPECT_EQ(vector.ArrayDimension(), 44);
  vector.SetColIndex(3);  // a vector item stays one
  EXPECT_EQ(vector.Type(), vtSingle);
  vector.SetType(vtMatrixRow);
  vector.SetColIndex(3);
  EXPECT_EQ(vector.Type(), vtMatrixRow);
  EXPECT_EQ(vector.RowIndex(), 0);

  // A type change reshapes just where the present shape does not fit. One column of seven is
  // already a vector and stays, while four by three becomes a row of five. A new matrix gets five
  // columns and four rows.
  struct { int cols, rows; TMatrixType type; int wantCols, wantRows; } cases[] = {
      {1, 1, mtVector, 5, 1}, {4, 3, mtVector, 5, 1}, {1, 7, mtVector, 1, 7},
      {1, 1, mtMatrix, 5, 4}, {4, 3, mtSingle, 1, 1},
  };
  for (const auto& c : cases) {
    TQylMatrix matrix;
    RecordingControl control;
    matrix.SetColCount(c.cols);
    matrix.SetRowCount(c.rows);
    // The client joins after the dimensions are set, so it sees the one message from SetType,
    // which comes even when the shape stays the same.
    matrix.AddClient(&control);
    matrix.SetType(c.type);
    EXPECT_EQ(matrix.ColCount(), c.wantCols);
    EXPECT_EQ(matrix.RowCount(), c.wantRows);
    EXPECT_EQ(control.Messages, (std::vector<Message>{{WM_CHANGEDATADIM, c.wantCols, c.wantRows}}));
    EXPECT_EQ(matrix.EcuData().size(), static_cast<size_t>(c.wantCols * c.wantRows));
  }
}

TEST(ArrayShapes, DefaultValuesKeepWhatFitsAndResetConvertsThem) {
  TQylMatrix matrix;
  matrix.SetColCount(2);
  matrix.SetRowCount(2);
  // The list starts with rows and columns, then the values row by row. Three rows of one column
  // are fitted to two by two: 30 is dropped and the missing second column is filled with zeros.
  ASSERT_TRUE(matrix.SetDefaultValues({3, 1, 10, 20, 30}));  // a row too many
  EXPECT_EQ(matrix.DefaultValues(), (QList<double>{2, 2, 10, 0, 20, 0}));
  // Two by two needs four values, so a list with one is refused and the earlier defaults stay, as
  // the reset below shows.
  EXPECT_FALSE(matrix.SetDefaultValues({2, 2, 1}));
  EXPECT_TRUE(matrix.ResetDefault(true));  // no connection: a local holder
  EXPECT_EQ(matrix.EcuData(), (std::vector<int>{10, 0, 20, 0}));

  TQylVector vector;
  vector.SetArrayDimension(2);
  // For a vector a single count leads the list. It is lowered from 3 to 2 along with the dropped
  // 9, and the fractions are kept.
  ASSERT_TRUE(vector.SetDefaultValues({3, 1.4, 2.6, 9}));
  EXPECT_EQ(vector.DefaultValues(), (QList<double>{2, 1.4, 2.6}));
  // Loading turns the defaults into device values, rounding to the nearest integer: 1.4 gives 1
  // and 2.6 gives 3.
  vector.Loaded();
  EXPECT_EQ(vector.EcuData(), (std::vector<int>{1, 3}));
}

}  // namespace
