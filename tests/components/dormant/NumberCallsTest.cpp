// A number's reads and writes over the recording serial library: each case of the read and write
// tables makes exactly its calls, inside the connection's lock, and the item keeps its cache,
// events and messages as the library answers.
#include <gtest/gtest.h>

#include "tests/components/dormant/DormantFixture.h"
#include "dormant/items/TQylNumber.h"

namespace {

using CallList = std::vector<std::string>;

// One OnError report: the library's code and whether a write failed rather than a read. The
// defaulted comparison lets whole lists of reports be compared.
struct Error {
  int code;
  bool writing;
  bool operator==(const Error&) const = default;
};

class NumberCalls : public ::testing::Test, public RecordingConnection {
 protected:
  void SetUp() override {
    library = Library();
    ASSERT_NE(library, nullptr);
    item.SetConnection(&connection);
    // The recorded calls print this code in hexadecimal, hence the "15" in the expected texts,
    // while indexes, addresses and values are decimal.
    item.SetSerialCode(0x15);
    item.AddClient(&control);
    item.OnError = [this](TQylSerialData*, int code, bool writing) {
      errors.push_back({code, writing});
    };
  }
  // Gives the item a raw value without a library call or a message. A following SetData finds its
  // previous value there and does not have to read it first.
  void Hold(int raw) { item.InitData(&raw); }
  CallList Taken() { return TakeCalls(library); }

  TRecordingSerLibrary* library = nullptr;
  TQylNumber item;
  RecordingControl control;
  std::vector<Error> errors;
};

// One row of the read and write tables: the item's addressing and the calls it must lead to. An
// index of -1 means that the dimension is not used.
struct TableCase {
  const char* name;
  int row;
  int col;
  bool byAddress;
  const char* read;
  const char* write;
};

TEST_F(NumberCalls, EachCaseOfTheTablesMakesItsCallsInsideTheLock) {
  // The first case also has a row and a column, which shows that ByAddress goes before the
  // indexes. The later cases keep the address 64, but it is not used.
  const TableCase cases[] = {
      {"by address", 3, 1, true, "ReadByAddress 15 64", "WriteByAddress 15 64 7"},
      {"single", -1, -1, false, "ReadData 15", "WriteValue 15 7"},
      {"vector element", 3, -1, false, "ReadElement 15 3", "WriteElement 15 3 7"},
      {"matrix element", 3, 1, false, "ReadMatrixElement 15 3 1", "WriteMatrixElement 15 3 1 7"},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    item.SetRowIndex(c.row);
    item.SetColIndex(c.col);
    item.ByAddress = c.byAddress;
    item.Address = 64;
    library->ReadValues = {9};
    double value = 0;
    // Refresh is needed because the write in the previous case left the item loaded, and a plain
    // GetData would then return the old value without a call.
    ASSERT_TRUE(item.Refresh());
    ASSERT_TRUE(item.GetData(&value));
    EXPECT_EQ(value, 9);
    // There is a single read for both Refresh and GetData, as the second is answered from the
    // cache.
    EXPECT_EQ(Taken(), (CallList{"IsConnected", c.read, "GetLastError"}));
    ASSERT_TRUE(item.SetData(7));
    // A write with a full mask needs no read first, and the cache takes the written value without
    // asking the device again.
    EXPECT_EQ(Taken(), (CallList{c.write}));
    EXPECT_EQ(item.EcuValue(), 7);
    EXPECT_TRUE(item.IsLoaded());
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(NumberCalls, ALoadedItemReadsNothingUntilRefreshedOrWritten) {
  library->ReadValues = {5};
  EXPECT_EQ(item.GetDouble(), 5);
  library->ReadValues = {6};
  EXPECT_EQ(item.GetDouble(), 5);
  // Three calls are exactly one read: the connection query, the read itself and the error query.
  // The second GetDouble added none.
  EXPECT_EQ(Taken().size(), 3u);
  EXPECT_EQ(control.Messages, (std::vector<Message>{{WM_DATACHANGED, Param(&item), 0}}));
  // Changing the data length makes the held value stale, so the loaded mark is dropped and the
  // next access fetches the 6.
  item.SetDataLength(2);
  EXPECT_FALSE(item.IsLoaded());
  EXPECT_EQ(item.GetDouble(), 6);
}

TEST_F(NumberCalls, AnUnconnectedLibraryCountsAsReadWithoutReading) {
  library->Connected = 0;
  Hold(4);
  ASSERT_TRUE(item.Refresh());
  // Only the connection is queried. Refresh still reports success, and the value held before stays
  // in place.
  EXPECT_EQ(Taken(), (CallList{"IsConnected"}));
  EXPECT_TRUE(item.IsLoaded());
  EXPECT_EQ(item.EcuValue(), 4);
}

TEST_F(NumberCalls, AnItemTheDeviceLacksIsReportedAndCountsAsLoaded) {
  library->Results = {false};
  library->ErrorFlags = kSerItemNotDefined;
  Hold(4);
  // A missing item is no failed refresh: the call returns true and the item counts as loaded, so
  // later reads do not ask the device again. Clients get WM_COMERROR instead of WM_DATACHANGED.
  EXPECT_TRUE(item.Refresh());
  EXPECT_EQ(errors, (std::vector<Error>{{kSerItemNotDefined, false}}));
  EXPECT_EQ(control.Messages,
            (std::vector<Message>{{WM_COMERROR, Param(&item), kSerItemNotDefined}}));
  EXPECT_EQ(item.EcuValue(), 4);
  Taken();
  EXPECT_EQ(item.GetDouble(), 4);
  EXPECT_TRUE(Taken().empty());
}

TEST_F(NumberCalls, AFailedReadKeepsTheHeldValue) {
  Hold(4);
  // Two failures are queued because a failed read does not mark the item as loaded, so GetData
  // tries once more after Refresh.
  library->Results = {false, false};
  library->ErrorFlags = 0x1;
  double value = 0;
  EXPECT_FALSE(item.Refresh());
  EXPECT_FALSE(item.GetData(&value));
  // The value is filled in even though the call returns false, so a caller has to look at the
  // result to know that it is the old one.
  EXPECT_EQ(value, 4);
  EXPECT_EQ(errors.front(), (Error{0x1, false}));
}

TEST_F(NumberCalls, VetoAndReadOnlySendNothing) {
  Hold(4);
  // The hook runs before the write and may change the value or stop it. 150 is above 100 and is
  // stopped; 8 passes, becomes 9, and 9 is what the library receives.
  item.BeforeSetData = [](TQylSerialData*, double* value, double previous, int row, int col,
                          bool& abort) {
    EXPECT_EQ(previous, 4);
    EXPECT_EQ(row, -1);
    abort = *value > 100;
    *value += 1;
  };
  EXPECT_FALSE(item.SetData(150));
  EXPECT_TRUE(item.SetData(8));
  EXPECT_EQ(Taken(), (CallList{"WriteValue 15 9"}));
  item.ReadOnly = true;
  control.Messages.clear();
  EXPECT_FALSE(item.SetData(3));
  EXPECT_FALSE(item.SetEcuData(3));
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(control.Messages, (std::vector<Message>{{WM_DATACHANGED, Param(&item), 0}}));
}

TEST_F(NumberCalls, ValuesABytesCannotHoldAreNeverSent) {
  Hold(4);
  // An unsigned byte holds 0 to 255. 1e12 does not even fit an int, so the range has to be checked
  // before the conversion. Each refusal still sends WM_DATACHANGED to the clients.
  for (double value : {300.0, -1.0, 1e12}) {
    SCOPED_TRACE(value);
    control.Messages.clear();
    EXPECT_FALSE(item.SetData(value));
    EXPECT_EQ(control.Messages, (std::vector<Message>{{WM_DATACHANGED, Param(&item), 0}}));
  }
  item.Transformation = ttTabled;
  EXPECT_FALSE(item.SetData(1));  // no table: the failure value is not a device integer
  EXPECT_FALSE(item.SetEcuData(256));
  // A signed byte accepts -128 and also 255, the top of the unsigned range, and refuses only what
  // lies outside both, such as -129. The sign also changes the code sent to the library from 15 to
  // 415.
  item.SetSigned(true);
  EXPECT_TRUE(item.SetEcuData(-128));
  EXPECT_TRUE(item.SetEcuData(255));
  EXPECT_FALSE(item.SetEcuData(-129));
  EXPECT_EQ(Taken(), (CallList{"WriteValue 415 -128", "WriteValue 415 255"}));
  EXPECT_EQ(item.EcuValue(), 255);
}

TEST_F(NumberCalls, APartialMaskMergesOverTheReReadValueOrWritesNothing) {
  // The item owns only the upper four bits. From 0x51 it takes the 5, the A comes from the
  // device's 0x3A, and the merged 0x5A is written as decimal 90. The held 0 must not be used for
  // the other bits.
  item.SetDataMask(0xF0);
  Hold(0);
  library->ReadValues = {0x3A};
  ASSERT_TRUE(item.SetEcuData(0x51));
  EXPECT_EQ(Taken(), (CallList{"IsConnected", "ReadData 15", "GetLastError", "WriteValue 15 90"}));
  EXPECT_EQ(item.EcuValue(), 0x5A);
  EXPECT_EQ(control.Messages.size(), 1u);  // the re-read is quiet; the write is not

  library->Results = {false, true, false};  // the re-read, the previous value, the re-read
  EXPECT_FALSE(item.SetEcuData(0x51));
  EXPECT_FALSE(item.SetData(0x50));
  // A failed re-read queries the error twice, a good read once. SetEcuData fails at its re-read;
  // SetData first reads the previous value and then fails at its own, so no write appears in the
  // list.
  const CallList failedReread{"IsConnected", "ReadData 15", "GetLastError", "GetLastError"};
  const CallList read{"IsConnected", "ReadData 15", "GetLastError"};
  CallList expected = failedReread;
  expected.insert(expected.end(), read.begin(), read.end());
  expected.insert(expected.end(), failedReread.begin(), failedReread.end());
  EXPECT_EQ(Taken(), expected);
}

TEST_F(NumberCalls, ARefusedWriteKeepsTheHeldValueAndReportsTheLibraryCode) {
  Hold(4);
  library->Results = {false};
  library->ErrorFlags = 0x2;
  EXPECT_FALSE(item.SetData(6));
  EXPECT_EQ(item.EcuValue(), 4);
  // After a refused write the device's value is uncertain, so the old 4 is kept but not marked as
  // loaded, and the next access reads again.
  EXPECT_FALSE(item.IsLoaded());
  EXPECT_EQ(errors, (std::vector<Error>{{0x2, true}}));
}

TEST(NumberWithoutLibrary, WithoutConnectionALocalHolderWithoutLibraryAFailure) {
  TQylNumber local;
  std::vector<Error> errors;
  local.OnError = [&](TQylSerialData*, int code, bool writing) { errors.push_back({code, writing}); };
  // Without a connection the item simply stores the value, and both calls succeed.
  EXPECT_TRUE(local.SetData(12));
  double value = 0;
  EXPECT_TRUE(local.GetData(&value));
  EXPECT_EQ(value, 12);

  RecordingConnection missing("Missing.dll");
  TQylNumber unloadable;
  unloadable.SetConnection(&missing.connection);
  // The copied handler still refers to the same list, so the reports of both items would end up
  // there; the local one adds none.
  unloadable.OnError = local.OnError;
  EXPECT_FALSE(unloadable.SetData(12));
  // Unlike a write the library refuses, this one returns false and yet leaves the new value in the
  // item.
  EXPECT_EQ(unloadable.EcuValue(), 12);
  EXPECT_FALSE(unloadable.GetData(&value));
  // Two failing calls give four reports, all with code -1, but only three messages to the user, so
  // neither number equals the number of calls.
  EXPECT_EQ(errors, (std::vector<Error>{{-1, true}, {-1, false}, {-1, true}, {-1, false}}));
  EXPECT_EQ(missing.prompt.Messages().size(), 3);
}

}  // namespace
