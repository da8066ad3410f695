// Numbers end to end through the stand-in and the simulator, in both byte orders: reads equal
// the device, writes land, one request per call, and the device's refusals reach the item.
#include "tests/components/dormant/StandInFixture.h"
#include "bus/QylBusWire.h"
#include "dormant/items/TDataRefresher.h"
#include "dormant/items/TQylNumber.h"
#include "dormant/items/TQylPacketData.h"

namespace {

using namespace standin;

// Drives number items through a real connection against a simulated device, then compares the
// item's value with the contents the engine holds. Tests get their items from Number(), which puts
// them on the shared connection and collects their failures in one list. Loading an item by
// InitData first lets a write go out without a read before it. The request count therefore shows
// whether a call was answered from the loaded value, sent once, or preceded by a re-read. The
// whole set runs once per byte order.
constexpr int32_t kLostAnswerTimeoutMs = 100;  // only the silent device's answers run out

class NumberStandIn : public StandInTest {
 protected:
  // Row and column stay at -1 for a plain item; a vector element gives a row, a matrix cell both.
  TQylNumber* Number(int code, int row = -1, int col = -1) {
    auto* item = new TQylNumber(&owner, code, row, col);
    item->SetConnection(&connection.connection);
    // This code is the error's, hiding the item code that Number() was given.
    item->OnError = [this](TQylSerialData*, int code, bool writing) {
      errors.push_back({code, writing});
    };
    return item;
  }
  QObject owner;
  // Error code, then true if a write failed and false if a read did.
  std::vector<std::pair<int, bool>> errors;
};

TEST_P(NumberStandIn, ReadsEqualTheDevice) {
  TQylNumber* byte = Number(kByte);
  TQylNumber* word = Number(kWord);
  // Length and sign both matter: FFFE in two signed bytes is -2, unsigned it would be 65534.
  word->SetDataLength(2);
  word->SetSigned(true);
  TQylNumber* element = Number(kVector, 4);
  // With four two-byte columns a row, row 2 and column 3 make cell 11, which holds 1011.
  TQylNumber* cell = Number(kMatrix, 2, 3);
  cell->SetDataLength(2);
  TQylNumber* memory = Number(kByte);
  // By address, the item reads the device's memory, so its code no longer selects the value:
  // address 2 gives 0x30, not 0x3A.
  memory->ByAddress = true;
  memory->Address = 2;
  EXPECT_EQ(byte->GetInt(), 0x3A);
  EXPECT_EQ(word->GetInt(), -2);
  EXPECT_EQ(element->GetInt(), 255);
  EXPECT_EQ(cell->GetInt(), 1011);
  EXPECT_EQ(memory->GetInt(), 0x30);
  EXPECT_EQ(Requests(), 5u);
  EXPECT_EQ(byte->GetInt(), 0x3A);  // loaded: no request
  EXPECT_EQ(Requests(), 5u);
  EXPECT_TRUE(errors.empty());
}

TEST_P(NumberStandIn, WritesLandWithOneRequestEach) {
  TQylNumber* word = Number(kWord);
  word->SetDataLength(2);
  word->SetSigned(true);
  // The temporary array lives until the end of this statement, which is long enough for the call.
  word->InitData(std::array<int, 1>{0}.data());
  ASSERT_TRUE(word->SetData(-300));
  // -300 is FED4 in two bytes, so the order of FE and D4 depends on the test's parameter.
  EXPECT_EQ(engine.ItemContents(kAddress, kWord), Word(-300, BigEndian()));
  TQylNumber* cell = Number(kMatrix, 1, 0);
  cell->SetDataLength(2);
  cell->InitData(std::array<int, 1>{0}.data());
  ASSERT_TRUE(cell->SetInt(0x1234));
  const Bytes matrix = engine.ItemContents(kAddress, kMatrix);
  // Row 1 starts after four two-byte cells, at byte 8.
  EXPECT_EQ(Bytes(matrix.begin() + 8, matrix.begin() + 10), Word(0x1234, BigEndian()));
  TQylNumber* memory = Number(kByte);
  memory->ByAddress = true;
  memory->Address = 1;
  memory->InitData(std::array<int, 1>{0}.data());
  ASSERT_TRUE(memory->SetInt(0x99));
  // The neighbours of address 1 must keep their values.
  EXPECT_EQ(engine.Memory(kAddress, 0), (Bytes{0x10, 0x99, 0x30, 0x40}));
  EXPECT_EQ(Requests(), 3u);
}

TEST_P(NumberStandIn, APartialMaskKeepsTheDevicesOtherBits) {
  TQylNumber* byte = Number(kByte);
  byte->SetDataMask(0xF0);
  // The item was never loaded, so the device's low bits must be fetched first: 0x50 from the new
  // value and 0x0A from the device's 0x3A make 0x5A.
  ASSERT_TRUE(byte->SetEcuData(0x51));
  EXPECT_EQ(engine.ItemContents(kAddress, kByte), (Bytes{0x5A}));
  EXPECT_EQ(Requests(), 2u);  // the re-read and the write
  // The item reports its masked bits, without the 0x0A that was written along.
  EXPECT_EQ(byte->GetInt(), 0x50);
}

TEST_P(NumberStandIn, ALostReReadOfAPartialMaskWritesNothing) {
  library->SetAnswerTimeout(kLostAnswerTimeoutMs);  // the device stays silent from here on
  engine.ChangeFaults(kAddress, [](qyl::sim::SimFaults& faults) { faults.loseFromRequest = 1; });
  TQylNumber* byte = Number(kByte);
  byte->SetDataMask(0xF0);
  EXPECT_FALSE(byte->SetEcuData(0x51));
  std::vector<Bytes> heard;  // the data requests; the bus's polls between them aside
  for (const qyl::sim::SimRequest& request : engine.RequestLog())
    if (request.address == kAddress && request.subCode < 0) heard.push_back(request.payload);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), (Bytes{qyl::wire::kCmdReadData, kByte}));
  // A write sent after the failed re-read would show up here as a different payload.
  for (const Bytes& payload : heard) EXPECT_EQ(payload, heard.front());  // the re-read's retries only
}

TEST_P(NumberStandIn, RefusalsReachTheItem) {
  RecordingControl control;
  TQylNumber* absent = Number(kAbsent);
  absent->AddClient(&control);
  EXPECT_TRUE(absent->Refresh());  // the device lacks it: it counts as loaded
  EXPECT_EQ(control.Messages.back(), (Message{WM_COMERROR, Param(absent), serflag::kItemAbsent}));

  TQylNumber* locked = Number(kLocked);
  // The loaded 9 equals the device's, so the last check shows that the refused 4 changed nothing
  // there.
  locked->InitData(std::array<int, 1>{9}.data());
  EXPECT_FALSE(locked->SetInt(4));
  EXPECT_EQ(errors.back(), (std::pair<int, bool>{serflag::kRefused, true}));
  EXPECT_EQ(engine.ItemContents(kAddress, kLocked), (Bytes{9}));

  TQylNumber* byte = Number(kByte);
  byte->InitData(std::array<int, 1>{0x3A}.data());
  const size_t before = Requests();
  // 300 does not fit in one byte and is turned down before a request is sent.
  EXPECT_FALSE(byte->SetInt(300));
  EXPECT_EQ(Requests(), before);
  EXPECT_EQ(engine.ItemContents(kAddress, kByte), (Bytes{0x3A}));

  TQylNumber* wrongWidth = Number(kWord);  // one byte asked of a word
  EXPECT_FALSE(wrongWidth->Refresh());
  EXPECT_EQ(errors.back(), (std::pair<int, bool>{serflag::kNoAnswer, false}));
}

TEST_P(NumberStandIn, TheRefresherAndPacketsReadThroughTheStandIn) {
  TDataRefresher refresher;
  refresher.SetSleepTime(3600000);  // polls only when the test calls them
  refresher.SetConnection(&connection.connection);
  refresher.SetEnabled(true);
  TQylNumber* word = Number(kWord);
  word->SetDataLength(2);
  word->SetSigned(true);
  refresher.AddRefresh(word, 10, word->DataId());
  // Declared after the refresher, so it is destroyed before it.
  TQylPacketData packet(nullptr, kRecord);
  packet.SetDataLength(2);
  packet.SetOffset(1);
  packet.SetDataRefresher(&refresher);
  packet.SetActive(true);
  // The poll runs in the test's own thread and serves both clients, with one request for each of
  // the two keys.
  refresher.Thread()->PollRefreshes();
  EXPECT_EQ(word->EcuValue(), -2);
  // The packet's value is put together low byte first in both byte orders: 8 and 9 give 0x0908.
  EXPECT_EQ(packet.EcuValue(), 0x0908);  // the structured item's bytes 7, 8, 9 from byte 1
  EXPECT_EQ(Requests(), 2u);
  ASSERT_TRUE(engine.SetItemContents(kAddress, kRecord, {1, 2, 3}));
  // The packet's own read, without the refresher, picks up the new bytes 2 and 3.
  ASSERT_TRUE(packet.Refresh());
  EXPECT_EQ(packet.EcuValue(), 0x0302);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, NumberStandIn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

}  // namespace
