// The data model against the real bus library and the simulated controller system: adoption,
// detection, whole-item transfers split to the frame budget, write-through of values and texts,
// byte order, and the error and abort paths.
#include <gtest/gtest.h>

#include "data/Exception.h"
#include "tests/components/data/SimInstallationFixture.h"
#include "bus/QylBusWire.h"

namespace {

using namespace simdata;

// A count beyond the end is cut to what the item holds, so a short or empty item gives a shorter
// result and fails the comparison instead of being read past its end.
Bytes Head(const Bytes& bytes, size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size())));
}

// Each test starts with all modules connected and adopted but no item data read; a test that needs
// buffers calls InitData or a load itself. A failed assertion in SetUp keeps the test body from
// running.
class BusData : public ::testing::Test, public Fixture {
 protected:
  void SetUp() override { ASSERT_TRUE(ConnectAll()); }
  // Turns a bus address into the index within the sensor type, which the descriptor and selection
  // calls take. The search is linear and gives -1 when no adopted sensor has the address.
  int Instance(uint8_t address) {
    for (int i = 0; i < sensors->GetDeviceCount(); ++i)
      if (sensors->GetDeviceInstance(i)->Address == address) return i;
    return -1;
  }
};

TEST_F(BusData, AdoptsByModelAndAsksBootLoadersForTheirIdentity) {
  ASSERT_EQ(sensors->GetDeviceCount(), 3);
  ASSERT_EQ(bootLoaders->GetDeviceCount(), 1);
  const TDeviceDescriptor* boot = bootLoaders->GetDeviceDescriptor(0);
  EXPECT_EQ(boot->BootIdentity.Model, 259);
  EXPECT_EQ(boot->BootIdentity.Client, 4);
  EXPECT_EQ(boot->BootIdentity.HardwareCode, 9);
  EXPECT_EQ(sensors->GetDeviceDescriptor(Instance(kSmallBuffer))->BufferLength, 200);
  EXPECT_EQ(sensors->GetDeviceDescriptor(Instance(kBig))->BufferLength, 0);
  // Sub-code 30 is the identity request. The log proves that it went once, to the module in its
  // boot loader, and that the sensors were not asked.
  int identityRequests = 0;
  for (const qyl::sim::SimRequest& r : engine_.RequestLog())
    if (r.subCode == 30) {
      ++identityRequests;
      EXPECT_EQ(r.device, kInBoot);
    }
  EXPECT_EQ(identityRequests, 1);
}

TEST_F(BusData, EveryBufferEqualsTheDeviceAfterReading) {
  ASSERT_TRUE(sensors->InitData());
  EXPECT_TRUE(errors.isEmpty());
  for (int i = 0; i < sensors->GetDeviceCount(); ++i) {
    const uint8_t address = sensors->GetDeviceInstance(i)->Address;
    for (int k = 0; k < sensors->GetDataCount(); ++k) {
      TMsBaseData* item = sensors->GetData(k);
      SCOPED_TRACE(item->Name().toStdString() + " on " + std::to_string(address));
      // The expected bytes are taken from the simulator itself, not through the model, so a
      // mistake in reading cannot hide in both sides of the comparison.
      const Bytes device = engine_.ItemContents(address, static_cast<uint16_t>(item->SerialCode()));
      const TDataDescriptor* record = item->GetDescriptor(i);
      // No contents in the simulator means that the module lacks the item. The item wide counts as
      // present on kBig alone, whatever the simulator holds for the other addresses.
      const bool present = !device.empty() && !(item == wide && address != kBig);
      EXPECT_EQ(record->Defined, present);
      EXPECT_EQ(record->Loaded, present);
      if (present) {
        EXPECT_EQ(record->Buffer, device);
      }
    }
  }
  // The missing matrix is simply not there.
  sensors->SetSelectedDevice(Instance(kSmallBuffer));
  EXPECT_FALSE(table->GetDefined());
  EXPECT_EQ(table->GetDataDimension(Instance(kSmallBuffer)), 0);
}

// The bulk load moves the selection along with the instances and leaves it on the last, index 2 of
// three. An instance without the table stays unloaded, yet the call as a whole succeeds.
TEST_F(BusData, LoadAllDataEndsOnTheLastInstanceAndOneInstanceCanBeReloaded) {
  ASSERT_TRUE(table->LoadAllData());
  EXPECT_EQ(sensors->SelectedDevice, 2);
  EXPECT_TRUE(table->GetDescriptor(Instance(kLittle))->Loaded);
  EXPECT_FALSE(table->GetDescriptor(Instance(kSmallBuffer))->Loaded);

  // The contents change behind the model's back, so the 9 can only come from a new read of this
  // one instance.
  ASSERT_TRUE(engine_.SetItemContents(kLittle, kLevel, Bytes{9}));
  sensors->SetSelectedDevice(Instance(kLittle));
  ASSERT_TRUE(level->UpdateDataInstance());
  EXPECT_EQ(level->GetValue(), 9);
  EXPECT_EQ(level->GetDescriptor(Instance(kBig))->Loaded, false);  // the others are untouched
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(BusData, TransfersAreSplitToTheFrameBudget) {
  ASSERT_TRUE(sensors->InitData());
  // No reported buffer length: 248 bytes are read in blocks of 100 elements...
  std::vector<std::pair<int, int>> blocks;
  // In a block read, payload bytes 2 and 3 hold the first element, low byte first, and byte 4 the
  // element count. The curve has 124 elements of two bytes, hence one block of 100 and a rest of
  // 24.
  for (const auto& r : Requests(kBig, qyl::wire::kCmdReadBlock, kCurve))
    blocks.push_back({r.payload[2] + 256 * r.payload[3], r.payload[4]});
  EXPECT_EQ(blocks, (std::vector<std::pair<int, int>>{{0, 100}, {100, 24}}));
  // ...and a buffer length of 200 (budget 193) never gets a block of more than 96 elements.
  for (const auto& r : Requests(kSmallBuffer, qyl::wire::kCmdReadBlock, kCurve))
    EXPECT_LE(r.payload[4] * 2, 193);

  // Writes: the whole vector in one request while it fits the budget (248 bytes by default: one
  // block write of 253 payload bytes), else element by element.
  engine_.ClearRequestLog();
  sensors->SetSelectedDevice(Instance(kBig));
  // The device's copy is overwritten while the model keeps the bytes that InitData read, so the
  // comparison after Download looks at what was really written.
  ASSERT_TRUE(engine_.SetItemContents(kBig, kCurve, Bytes(248, 0)));
  ASSERT_TRUE(curve->Download());
  const std::vector<qyl::sim::SimRequest> blockWrites = Requests(kBig, qyl::wire::kCmdWriteBlock, kCurve);
  ASSERT_EQ(blockWrites.size(), 1u);
  // The 248 data bytes follow 5 bytes of request header, which makes 253: the largest payload a
  // request can carry.
  EXPECT_EQ(blockWrites[0].payload.size(), qyl::wire::kMaxRequestPayload);
  EXPECT_TRUE(Requests(kBig, qyl::wire::kCmdWriteData, kCurve).empty());
  EXPECT_EQ(engine_.ItemContents(kBig, kCurve), curve->GetDescriptor(Instance(kBig))->Buffer);
  sensors->SetSelectedDevice(Instance(kSmallBuffer));
  ASSERT_TRUE(curve->Download());
  EXPECT_TRUE(Requests(kSmallBuffer, qyl::wire::kCmdWriteBlock, kCurve).empty());
  // Here 248 bytes exceed the budget of 193, so the download falls back to one request for each of
  // the 124 elements.
  EXPECT_EQ(Requests(kSmallBuffer, qyl::wire::kCmdWriteData, kCurve).size(), 124u);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(BusData, ValuesReadInTheInstancesByteOrder) {
  ASSERT_TRUE(sensors->InitData());
  sensors->SetSelectedDevice(Instance(kBig));
  // The bytes FF 85 read high byte first are 0xFF85, or -123. The little-endian instance below
  // reads the same pair as 0x85FF, or -31233, so a wrong byte order shows at once.
  EXPECT_EQ(signedWord->GetValue(), -123);
  EXPECT_EQ(wide->GetVectorElement(3), 1003);
  EXPECT_EQ(records->GetVectorField(4, 0), 5);
  sensors->SetSelectedDevice(Instance(kLittle));
  EXPECT_EQ(signedWord->GetValue(), -31233);
  EXPECT_EQ(table->GetMatrixElement(2, 3), 11 * 7 + kLittle);
  EXPECT_EQ(name->GetStringValue(), QStringLiteral("Mod"));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(BusData, WritesReachTheDeviceAtOnceUnlessReadingAFileOrDelayed) {
  ASSERT_TRUE(sensors->InitData());
  sensors->SetSelectedDevice(Instance(kBig));
  signedWord->SetValue(-2);
  EXPECT_EQ(engine_.ItemContents(kBig, kSigned), (Bytes{0xFF, 0xFE}));
  records->SetVectorField(1, 1, -3);
  // A record takes seven bytes here, so the second begins at byte 7 with its one-byte field 0,
  // still 2. Field 1 follows in bytes 8 and 9, where -3 is FF FD; the first record must stay as it
  // was.
  EXPECT_EQ(Head(engine_.ItemContents(kBig, kRecords), 10), (Bytes{1, 0, 0, 0, 0, 0, 0, 2, 0xFF, 0xFD}));
  name->SetStringValue(QStringLiteral("Caf\u00e9"));
  // The text goes out with one byte per character, é as E9, and a closing zero.
  EXPECT_EQ(Head(engine_.ItemContents(kBig, kName), 5), (Bytes{'C', 'a', 'f', 0xE9, 0}));

  // While this flag is set, a new value stays in the model, so the device still holds the FF FE of
  // the earlier -2.
  sensors->ReadingFromFile = true;
  signedWord->SetValue(5);
  sensors->ReadingFromFile = false;
  EXPECT_EQ(engine_.ItemContents(kBig, kSigned), (Bytes{0xFF, 0xFE}));

  engine_.ClearRequestLog();
  // Delayed writing works as a bracket: changes inside it only mark the item as pending, and
  // closing it sends them together, here three elements in a single block write.
  shortCurve->SetDelayedWrite(true);
  for (int i = 0; i < 3; ++i) shortCurve->SetVectorElement(i, 40 + i);
  EXPECT_TRUE(shortCurve->GetWritePending());
  EXPECT_TRUE(engine_.RequestLog().empty());
  // Another module becomes current on the bus before the bracket closes.
  sensors->SetSelectedDevice(Instance(kLittle));
  // Assigning the field, unlike SetSelectedDevice, leaves the bus on the other module. Closing the
  // bracket must therefore make kBig current before it sends, or the block would land on kLittle.
  sensors->SelectedDevice = Instance(kBig);
  shortCurve->SetDelayedWrite(false);
  EXPECT_EQ(Requests(kBig, qyl::wire::kCmdWriteBlock, kShort).size(), 1u);
  EXPECT_TRUE(Requests(kLittle, qyl::wire::kCmdWriteBlock, kShort).empty());
  EXPECT_EQ(Head(engine_.ItemContents(kBig, kShort), 2), (Bytes{0, 40}));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(BusData, AFailedReadGoesToOnErrorOrRaisesWithoutIt) {
  ASSERT_TRUE(sensors->InitData());
  sensors->SetSelectedDevice(Instance(kLittle));
  // A single answer with code 215 is enough to fail the read; the error must name the item, the
  // failed upload and the bus code.
  engine_.ChangeFaults(kLittle, [](qyl::sim::SimFaults& f) {
    f.codeAnswers = 1;
    f.answerCode = 215;
  });
  EXPECT_FALSE(level->LoadCurrentDeviceData());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0], (Error{QStringLiteral("Level"), ceUploadFailed, beAnswerCode215}));

  list.OnError = nullptr;
  // Only the count is armed again; the answer code 215 from the first change still applies, as the
  // expected message shows. With no OnError to take the failure, the same read now throws.
  engine_.ChangeFaults(kLittle, [](qyl::sim::SimFaults& f) { f.codeAnswers = 1; });
  try {
    level->LoadCurrentDeviceData();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Component Level caused an error: code 0.%1")
                               .arg(static_cast<int>(beAnswerCode215)));
  }
  EXPECT_FALSE(list.ErrorsEnabled);
}

TEST_F(BusData, AnAbortFromOnErrorEndsTheBulkLoad) {
  QList<std::pair<int, int>> refresh;  // operation, instance
  // The notices for single items are left out, so that the list holds just the begin and end
  // brackets of the load and of each instance.
  list.OnRefresh = [&](TDataComponent*, TRefreshOperation op, int, int p2) {
    if (op != roDataLoaded) refresh.append({op, p2});
  };
  onError = [](uint8_t& abortMode) { abortMode = amAbort; };
  const int failing = Instance(kLittle);
  engine_.ChangeFaults(kLittle, [](qyl::sim::SimFaults& f) { f.absent = true; });
  connection.SetAnswerTimeout(kSilenceWaitMs);  // the absent device is certain to stay silent
  sensors->LoadAllDeviceData();
  EXPECT_EQ(list.LoadState, amAbort);
  ASSERT_EQ(errors.size(), 1);
  QList<std::pair<int, int>> expected;
  // Instances before the failing one get a begin and an end, the failing one only its begin, and
  // those after it nothing. The closing roEndAll still arrives, so a listener can rely on it even
  // after an abort.
  expected.append({roBeginAll, sensors->GetDeviceCount()});
  for (int i = 0; i < failing; ++i) {
    expected.append({roBeginDevice, i});
    expected.append({roEndDevice, i});
  }
  expected.append({roBeginDevice, failing});
  expected.append({roEndAll, 0});
  EXPECT_EQ(refresh, expected);
}

}  // namespace
