// Device types and their instances over the fake bus: adoption, selection, deletion, offline
// instances, and item detection answers that the simulator never gives.
#include <gtest/gtest.h>

#include "connection/BusWork.h"
#include "tests/components/data/FakeBusFixture.h"

namespace {

// Adoption compares each module on the bus with the type's model and with its client or group. One
// module may be adopted by several types, as here by both.
TEST(DeviceTypes, AdoptByModelClientAndGroup) {
  FakeBusFixture f;
  f.AddBusDevice(258, 4, 1);
  f.AddBusDevice(258, 7, 2);
  f.AddBusDevice(258, 5, 3);
  f.AddBusDevice(257, 4, 4);
  TMsDevice& any = *f.list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Any")));
  // -1 accepts modules of any model.
  any.SetModel(-1);
  TMsDevice& sensors = *f.list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Sensore")));
  sensors.SetModel(258);
  sensors.SetClient(4);
  sensors.SetGroup(7);
  // These three values are out of range and must leave the earlier settings alone: 70000 does not
  // fit 16 bits, 256 does not fit a byte, and -2 is below the lowest value.
  sensors.SetModel(70000);
  sensors.SetClient(256);
  sensors.SetGroup(-2);
  EXPECT_EQ(sensors.Model(), 258);
  EXPECT_EQ(sensors.Client(), 4);
  EXPECT_EQ(sensors.Group(), 7);

  ASSERT_TRUE(any.Connect());
  EXPECT_EQ(any.GetDeviceCount(), 4);
  ASSERT_TRUE(sensors.Connect());
  // Client 4 and group 7 both match, which adopts addresses 1 and 2. Address 3 fails on its client
  // 5, address 4 on its model 257.
  ASSERT_EQ(sensors.GetDeviceCount(), 2);
  EXPECT_EQ(sensors.GetDeviceInstance(0)->Address, 1);
  EXPECT_EQ(sensors.GetDeviceInstance(1)->Address, 2);
  EXPECT_EQ(sensors.SelectedDevice, 1);  // the last adopted
  EXPECT_EQ(sensors.GetDeviceDescriptor(1)->BusIndex, 1);
  EXPECT_EQ(f.list.GetDevice(-1), nullptr);
}

TEST(DeviceTypes, BufferLengthNeedsTwoAnswerBytes) {
  FakeBusFixture f;
  f.AddBusDevice(258, 4, 1);
  f.AddBusDevice(258, 4, 2);
  // The handler returns true when it has answered the command itself and false to leave it to the
  // fake bus. Sub-code 9 asks for the buffer length, low byte first, so 200 and 0 mean 200.
  f.Bus().onCommand = [&f](uint8_t subCode, uint8_t* data, int32_t* length, int32_t) {
    if (subCode != 9) return false;
    data[0] = 200;
    data[1] = 0;
    *length = f.Bus().current == 0 ? 2 : 1;  // the second device answers one byte only
    return true;
  };
  TMsDevice& sensors = *f.list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Sensore")));
  sensors.SetModel(258);
  ASSERT_TRUE(sensors.Connect());
  EXPECT_EQ(sensors.GetDeviceDescriptor(0)->BufferLength, 200);
  // Both devices put the same bytes into the buffer, but only the reported length tells how many
  // count. With one byte the value is incomplete and the length stays 0, as if not reported.
  EXPECT_EQ(sensors.GetDeviceDescriptor(1)->BufferLength, 0);
}

TEST(DeviceTypes, DeletingAnInstanceRealignsTheBusIndexesOfEveryType) {
  FakeBusFixture f;
  // Devices are added in address order, so at first the bus index equals the address: the even
  // type holds 0, 2, 4, 6 and the odd type 1, 3, 5, 7.
  for (uint8_t a = 0; a < 8; ++a) f.AddBusDevice(a % 2 ? 257 : 258, 4, a);
  TMsDevice& even = *f.list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Even")));
  even.SetModel(258);
  TMsDevice& odd = *f.list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Odd")));
  odd.SetModel(257);
  ASSERT_TRUE(even.Connect());
  ASSERT_TRUE(odd.Connect());
  odd.SetSelectedDevice(2);  // bus index 5
  ASSERT_EQ(odd.GetCurrentDeviceDescriptor()->BusIndex, 5);
  odd.DeleteSelectedDevice();
  EXPECT_EQ(odd.SelectedDevice, -1);
  // With bus index 5 gone, every higher index drops by one: the odd type goes from 1, 3, 7 to 1,
  // 3, 6, and the even type from 0, 2, 4, 6 to 0, 2, 4, 5. An index left as it was would address
  // the wrong module.
  ASSERT_EQ(odd.GetDeviceCount(), 3);
  EXPECT_EQ(odd.GetDeviceDescriptor(2)->BusIndex, 6);
  EXPECT_EQ(even.GetDeviceDescriptor(3)->BusIndex, 5);
  EXPECT_EQ(even.GetDeviceDescriptor(2)->BusIndex, 4);
  EXPECT_EQ(f.Bus().devices.size(), 7u);
}

TEST(DeviceTypes, SelectionByAddress) {
  FakeBusFixture f;
  f.AddBusDevice(258, 4, 3);
  f.AddBusDevice(258, 4, 9);
  TMsDevice& sensors = *f.list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Sensore")));
  sensors.SetModel(258);
  ASSERT_TRUE(sensors.Connect());
  sensors.SetSelectedAddress(3);
  EXPECT_EQ(sensors.SelectedDevice, 0);
  EXPECT_EQ(sensors.GetSelectedAddress(), 3);
  // No device here has address 239, yet selecting it reports nothing, unlike address 7 below.
  sensors.SetSelectedAddress(239);
  EXPECT_TRUE(f.errors.isEmpty());
  sensors.SetSelectedAddress(7);
  // An unknown address gives two errors, in this order, and the selection stays where it was.
  EXPECT_EQ(f.errors, (QList<int>{ceAddressNotFound, ceDeviceUnreachable}));
  EXPECT_EQ(sensors.SelectedDevice, 0);
  EXPECT_TRUE(sensors.SelectIfValidAddress(9));
  EXPECT_EQ(sensors.SelectedDevice, 1);
}

TEST(DeviceTypes, FindDevicesSkipsTakenAddressesAndRestoresTheTimeout) {
  FakeBusFixture f;
  f.AddBusDevice(257, 4, 1);
  TMsDevice& powerUnits = *f.list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Ciabatta")));
  powerUnits.SetModel(257);
  ASSERT_TRUE(powerUnits.Connect());
  TMsDevice& sensors = *f.list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Sensore")));
  sensors.SetModel(258);
  f.connection.SetMinAddress(0);
  f.connection.SetMaxAddress(3);
  // Decides what answers at each address: nothing at 0, a sensor at 2 and a foreign model at any
  // other. A device that answers joins the bus list, as a real enumeration would have it.
  f.Bus().onEnumerate = [&f](int32_t address) {
    if (address == 0) return false;
    f.AddBusDevice(address == 2 ? 258 : 259, 4, static_cast<uint8_t>(address));
    return true;
  };
  // Drops the calls made by Connect, so that the sequence below belongs to the search alone.
  f.Bus().calls.clear();
  ASSERT_TRUE(sensors.FindDevices());
  EXPECT_EQ(sensors.GetDeviceCount(), 1);
  EXPECT_EQ(sensors.GetDeviceInstance(0)->Address, 2);
  // Address 1 is missing because the power unit already holds it; asking there again could list
  // the same module twice.
  const std::vector<std::string> enumerated = {"EnumerateDevice 0", "EnumerateDevice 2",
                                               "EnumerateDevice 3"};
  std::vector<std::string> seen;
  for (const std::string& call : f.Bus().calls)
    if (call.rfind("EnumerateDevice", 0) == 0) seen.push_back(call);
  EXPECT_EQ(seen, enumerated);
  EXPECT_EQ(f.Bus().devices.size(), 2u);  // the model-259 device left the list again
  // The timeout is set back as the very last bus call, after the foreign device has been dropped,
  // so later transfers run with the usual wait.
  EXPECT_EQ(f.Bus().calls.back(), "SetAnswerTimeout 500");
}

TEST(DeviceTypes, OfflineInstancesAndListOrder) {
  FakeBusFixture f;
  TMsDevice& sensors = *f.list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Sensore")));
  f.list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Pompa")));
  f.list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("DimmerLuce")));
  // A count of zero is refused and creates nothing. With no instance selected, the getters below
  // answer with -1 and 0.
  EXPECT_FALSE(sensors.CreateVirtualDevices(0));
  EXPECT_EQ(sensors.GetDeviceCount(), 0);
  EXPECT_EQ(sensors.GetSelectedAddress(), -1);
  EXPECT_EQ(sensors.GetBufferLength(), 0);
  sensors.SetModel(258);
  sensors.SetClient(4);
  // Model and client are set beforehand because the offline instances take them over. Unlike
  // Connect, this leaves the first instance selected.
  ASSERT_TRUE(sensors.CreateVirtualDevices(3));
  EXPECT_TRUE(sensors.VirtualDevices);
  EXPECT_EQ(sensors.SelectedDevice, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sensors.GetDeviceDescriptor(i)->BusIndex, i);
    EXPECT_EQ(sensors.GetDeviceInstance(i)->Model, 258);
    EXPECT_EQ(sensors.GetDeviceInstance(i)->Client, 4);
  }
  EXPECT_EQ(sensors.GetDeviceDescriptor(3), nullptr);
  // Offline instances have no module behind them, so a load fails with a single error.
  EXPECT_FALSE(sensors.LoadAllCurrentDeviceData());
  EXPECT_EQ(f.errors, QList<int>{ceNoConnection});

  // Positions are clamped to the list: with three types, 99 becomes 2 and -5 becomes 0.
  f.list.SetDeviceIndex(&sensors, 99);
  EXPECT_EQ(f.list.GetDevice(2), &sensors);
  f.list.SetDeviceIndex(&sensors, -5);
  EXPECT_EQ(f.list.GetDevice(0), &sensors);
  EXPECT_EQ(f.list.GetDevice(3), nullptr);
}

// One device whose detection answers the test sets.
struct DetectionFixture : FakeBusFixture {
  DetectionFixture() {
    AddBusDevice(258, 4, 1);
    sensors = list.AddDevice(std::make_unique<TMsDevice>(QStringLiteral("Sensore")));
    sensors->SetModel(258);
    item = sensors->AddNewData(QStringLiteral("Item"));
    item->SetSerialCode(12);
    item->SetAutoDetect(true);
    // Sub-code 4 is the detection request. The handler reads answer when the request arrives, so a
    // test may set it after construction, as long as it does so before Connect, and may change it
    // later for another detection.
    Bus().onCommand = [this](uint8_t subCode, uint8_t* data, int32_t* length, int32_t) {
      if (subCode != 4) return false;
      std::copy(answer.begin(), answer.end(), data);
      *length = static_cast<int32_t>(answer.size());
      return true;
    };
  }
  std::vector<uint8_t> answer;
  // Both pointers only refer to objects that the list owns, directly or through the device.
  TMsDevice* sensors;
  TMsBaseData* item;
};

TEST(Detection, AnswersAreCheckedBeforeTheySizeABuffer) {
  const struct {
    const char* what;
    std::vector<uint8_t> answer;
    bool defined;
    int dimension;
    QList<int> errors;
  } cases[] = {
      {"vector, count low byte first", {0x10, 2, 0x2C, 0x01}, true, 600, {}},
      {"matrix rows then columns", {0x20, 1, 3, 5}, true, 15, {}},
      {"absent", {0x10, 0}, false, 0, {}},
      {"one byte only", {0x10}, false, 0, {ceAutodetectFailed}},
      {"vector without its count", {0x10, 2}, false, 0, {ceAutodetectFailed}},
      {"kind 3", {0x30, 1}, true, 0, {ceUnsupportedKind}},
      {"plain element of 5 bytes", {0x00, 5}, true, 0, {ceUnsupportedKind}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case keeps errors and detected sizes from carrying over.
    DetectionFixture f;
    f.answer = c.answer;
    // A bad detection answer is reported as an error of the item but does not stop the device from
    // connecting.
    ASSERT_TRUE(f.sensors->Connect());
    EXPECT_EQ(f.item->GetDefined(), c.defined);
    EXPECT_EQ(f.item->GetDataDimension(0), c.dimension);
    EXPECT_EQ(f.errors, c.errors);
  }
}

TEST(Detection, RealignMemoryResizesEveryElement) {
  for (const bool keep : {true, false}) {
    DetectionFixture f;
    // Three elements of two bytes; the second answer below shrinks them to one byte each, and
    // RealignMemory detects again to learn of it.
    f.answer = {0x10, 2, 3, 0};
    ASSERT_TRUE(f.sensors->Connect());
    f.item->GetDescriptor(0)->Buffer = {0x11, 0x12, 0x21, 0x22, 0x31, 0x32};
    f.answer = {0x10, 1, 3, 0};
    ASSERT_TRUE(f.item->RealignMemory(keep));
    EXPECT_EQ(f.item->DataSize(), 1);
    // Keeping works element by element: each retains its first byte, which gives 11, 21, 31 and
    // not the first three bytes of the old buffer. Without keeping, the new buffer is zeroed.
    const std::vector<uint8_t> expected =
        keep ? std::vector<uint8_t>{0x11, 0x21, 0x31} : std::vector<uint8_t>(3, 0);
    EXPECT_EQ(f.item->GetDescriptor(0)->Buffer, expected);
  }
}

TEST(Transfers, BlocksNeverExceedTheBudgetAndCustomEventsDecide) {
  DetectionFixture f;
  f.answer = {0x10, 1, 0x2C, 0x01};  // 300 one-byte elements
  f.item->SetBlockDimension(130);
  ASSERT_TRUE(f.sensors->Connect());
  f.Bus().onData = [](const FakeDataCall& call, uint8_t*) { return call.length; };
  ASSERT_TRUE(f.item->LoadCurrentDeviceData());
  std::vector<std::pair<int, int>> blocks;
  for (const FakeDataCall& call : f.Bus().dataCalls) blocks.push_back({call.start, call.count});
  // The chosen block size of 130 divides 300 elements into 130, 130 and a rest of 40.
  EXPECT_EQ(blocks, (std::vector<std::pair<int, int>>{{0, 130}, {130, 130}, {260, 40}}));

  f.Bus().dataCalls.clear();
  // Skipping differs by direction: a skipped load returns false, since no data was read, while a
  // skipped download counts as done and returns true. Neither touches the bus or announces loaded
  // data.
  f.item->OnCustomUploadData = [](TMsBaseData*, TLoadOperation& op) { op = loSkip; };
  int loaded = 0;
  f.list.OnRefresh = [&](TDataComponent*, TRefreshOperation op, int, int) { loaded += op == roDataLoaded; };
  EXPECT_FALSE(f.item->LoadCurrentDeviceData());
  f.item->OnCustomDownloadData = [](TMsBaseData*, TLoadOperation& op) { op = loSkip; };
  EXPECT_TRUE(f.item->Download());
  f.item->ReadOnly = true;
  // The handler is removed so that ReadOnly alone decides; such a download also succeeds without
  // sending.
  f.item->OnCustomDownloadData = nullptr;
  EXPECT_TRUE(f.item->Download());
  EXPECT_TRUE(f.Bus().dataCalls.empty());
  EXPECT_EQ(loaded, 0);

  f.item->ReadOnly = false;
  f.item->SetDelayedWrite(true);
  f.item->SetDelayedWrite(false);  // nothing changed in between: nothing is sent
  EXPECT_TRUE(f.Bus().dataCalls.empty());
}

// While bus work is under way the connection refuses every transfer and every change of its
// current device. The model takes such a refusal as no failure: it reports nothing and keeps its
// selection and what it read; the bus follows the selection with the next transfer after the work.
TEST(Transfers, ARefusalDuringBusWorkIsNoFailure) {
  DetectionFixture f;
  f.AddBusDevice(258, 4, 2);
  f.answer = {0x00, 2};  // a plain element of two bytes
  ASSERT_TRUE(f.sensors->Connect());
  ASSERT_EQ(f.sensors->GetDeviceCount(), 2);
  // out is null when the transfer is a write, so it is filled only for reads.
  f.Bus().onData = [](const FakeDataCall& call, uint8_t* out) {
    if (out) std::fill_n(out, call.length, uint8_t{7});
    return call.length;
  };
  // Loads the first instance before the work starts, so that the checks at the end can tell
  // whether a refusal wiped what had been read.
  f.sensors->SetSelectedDevice(0);
  ASSERT_TRUE(f.item->LoadCurrentDeviceData());
  f.Bus().dataCalls.clear();
  {
    // The work lasts as long as this object, that is, until the end of the block.
    const qyl::connection::BusWorkEvents busWork;
    f.sensors->SetSelectedDevice(1);
    EXPECT_EQ(f.sensors->SelectedDevice, 1);
    EXPECT_TRUE(f.sensors->SelectIfValidAddress(1));
    EXPECT_EQ(f.sensors->SelectedDevice, 0);
    EXPECT_FALSE(f.item->LoadCurrentDeviceData());
    f.item->SetValue(300);
    EXPECT_FALSE(f.item->Download());
    // Leaves the model on instance 1 while the bus is still on 0, the mismatch that the first
    // transfer after the work has to settle.
    f.sensors->SetSelectedDevice(1);
  }
  EXPECT_EQ(f.errors, QList<int>{});
  EXPECT_TRUE(f.Bus().dataCalls.empty());
  EXPECT_EQ(f.Bus().current, 0);
  EXPECT_TRUE(f.item->GetDescriptor(0)->Loaded);
  EXPECT_TRUE(f.item->GetDescriptor(0)->Defined);

  // This write must first make device 1 current and then send. The single SetData call also shows
  // that the value 300 set during the work was not queued for later.
  f.item->SetValue(5);
  ASSERT_EQ(f.Bus().dataCalls.size(), 1u);
  EXPECT_EQ(f.Bus().dataCalls[0].op, "SetData");
  EXPECT_EQ(f.Bus().current, 1);
  EXPECT_EQ(f.errors, QList<int>{});
}

}  // namespace
