// Data items, memory and system commands against a simulated device, with data and session keys
// that put the escape, start and terminal control bytes on the line.
#include <gtest/gtest.h>

#include <functional>

#include "tests/bus/SimBus.h"

using qyl::sim::Bytes;

namespace {

constexpr uint8_t kDevice = 5;  // echoes, 16-bit indexes
constexpr uint8_t kNarrow = 9;  // 8-bit indexes only
constexpr uint16_t kScalar = 0x21;
constexpr uint16_t kWideVector = 0x1F0;  // its low byte is the start byte
constexpr uint16_t kMatrix = 0x30;
constexpr uint16_t kLongVector = 0x50;  // one data block of one-byte elements
constexpr uint8_t kSpace = 1;
constexpr uint8_t kLongId = 7;
const Bytes kLineSpecials{0xEF, 0xF0, 0x0A, 0x0D, 0x11, 0x13};

// Builds two devices: kDevice with one item of each kind, a memory space and an identifier, and
// kNarrow with a single two-byte scalar. The sizes matter to the tests below, which read and write
// up to the last element.
qyl::sim::SimInstallation DataDevices() {
  qyl::sim::SimInstallation installation;
  installation.master.silent = true;
  qyl::sim::SimDevice device = SimSlave(kDevice, 0x0505);
  device.echo = true;
  device.wideIndex = true;
  device.items.push_back(SimScalar(kScalar, Bytes(4, 0)));
  qyl::sim::SimItem vector = SimScalar(kWideVector, {0});
  vector.kind = qyl::sim::ItemKind::kVector;
  vector.columns = 16;
  vector.contents = Bytes(16, 0);
  device.items.push_back(vector);
  qyl::sim::SimItem matrix = SimScalar(kMatrix, {0, 0});
  matrix.kind = qyl::sim::ItemKind::kMatrix;
  matrix.rows = 3;
  matrix.columns = 4;
  // Three rows of four two-byte elements: 3 * 4 * 2 = 24 bytes, so one row is 8 bytes.
  matrix.contents = Bytes(24, 0);
  device.items.push_back(matrix);
  // Copied from the 16-byte vector to keep its kind and one-byte elements. Columns and contents
  // have to grow together.
  qyl::sim::SimItem longVector = vector;
  longVector.serialCode = kLongVector;
  longVector.columns = qyl::wire::kMaxDataBlock;
  longVector.contents = Bytes(qyl::wire::kMaxDataBlock, 0);
  device.items.push_back(longVector);
  device.memorySpaces[kSpace] = Bytes(64, 0);
  // Ten bytes, so that a buffer of 8 is too small for it and one of 10 just fits.
  device.identifiers[kLongId] = Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  qyl::sim::SimDevice narrow = SimSlave(kNarrow, 0x0909);
  narrow.items.push_back(SimScalar(kScalar, {7, 7}));
  installation.devices = {device, narrow};
  return installation;
}

// n data bytes: first those that the key turns into the special line bytes, then the specials
// themselves, over and over.
Bytes SpecialData(size_t n, uint8_t key) {
  // The pattern has 12 entries, 6 unscrambled and 6 plain. A 12-byte item gets the whole pattern,
  // while a 4-byte scalar gets just the bytes that scramble to EF, F0, 0A and 0D.
  Bytes pattern;
  for (uint8_t special : kLineSpecials) pattern.push_back(qyl::wire::UnscrambleByte(special, key));
  pattern.insert(pattern.end(), kLineSpecials.begin(), kLineSpecials.end());
  Bytes data;
  while (data.size() < n) data.push_back(pattern[data.size() % pattern.size()]);
  return data;
}

// One way to write data and read it back. length is the number of bytes sent and also the result
// expected from both calls.
struct RoundTrip {
  const char* name;
  size_t length;
  std::function<int32_t(TQylMSBus&, const Bytes&)> write;
  std::function<int32_t(TQylMSBus&, uint8_t*)> read;
};

// The ranges touch the edges of the items: the vector block covers elements 2 to 13 of 16, the
// single one is element 15, the matrix element sits in the last column and the matrix row is the
// last of three. Most reads offer 64 bytes of room, so the result shows the item's own size and
// not the buffer's.
const RoundTrip kRoundTrips[] = {
    {"scalar", 4, [](TQylMSBus& b, const Bytes& d) { return b.SetData(kScalar, d.data(), 4, -1); },
     [](TQylMSBus& b, uint8_t* out) { return b.GetData(kScalar, out, 64, -1); }},
    {"vector block", 12, [](TQylMSBus& b, const Bytes& d) { return b.SetVector(kWideVector, d.data(), 12, 2, 12); },
     [](TQylMSBus& b, uint8_t* out) { return b.GetVector(kWideVector, out, 64, 2, 12); }},
    {"vector single", 1, [](TQylMSBus& b, const Bytes& d) { return b.SetVector(kWideVector, d.data(), 1, 15, 1); },
     [](TQylMSBus& b, uint8_t* out) { return b.GetVector(kWideVector, out, 64, 15, 1); }},
    {"vector element", 1,
     [](TQylMSBus& b, const Bytes& d) { return b.SetVectorElement(kWideVector, d.data(), 1, 9, -1); },
     [](TQylMSBus& b, uint8_t* out) { return b.GetVectorElement(kWideVector, out, 64, 9, -1); }},
    {"matrix element", 2,
     [](TQylMSBus& b, const Bytes& d) { return b.SetMatrixElement(kMatrix, d.data(), 2, 1, 3, -1); },
     [](TQylMSBus& b, uint8_t* out) { return b.GetMatrixElement(kMatrix, out, 64, 1, 3, -1); }},
    {"matrix row", 8, [](TQylMSBus& b, const Bytes& d) { return b.SetMatrixRow(kMatrix, d.data(), 8, 2); },
     [](TQylMSBus& b, uint8_t* out) { return b.GetMatrixRow(kMatrix, out, 64, 2); }},
    {"memory", 12, [](TQylMSBus& b, const Bytes& d) { return b.WriteByAddress(0x10, d.data(), 12, kSpace); },
     [](TQylMSBus& b, uint8_t* out) { return b.ReadByAddress(0x10, out, 12, kSpace); }},
};

// Starts each test with both devices connected, kDevice current and the requests of the connection
// dropped from the log, so that counts in a test cover its own traffic.
struct TDataFixture : ::testing::Test {
  TDataFixture() : Sim(DataDevices()) {
    EXPECT_TRUE(Sim.ConnectSilent(kDevice, kNarrow));
    EXPECT_TRUE(Sim.Bus.SetCurrentDeviceAddress(kDevice));
    Sim.Engine.ClearRequestLog();
  }
  // Read anew at each use, because the session key moves on with the exchanges.
  uint8_t Key() { return Sim.Bus.GetCurrentDevice()->SessionKey; }
  TSimBus Sim;
};

}  // namespace

TEST_F(TDataFixture, EveryDataOperationRoundTripsSpecialLineBytes) {
  for (const RoundTrip& trip : kRoundTrips) {
    SCOPED_TRACE(trip.name);
    // The data has to be made right before the write: it produces the special line bytes only
    // under the key that this very request is scrambled with.
    const Bytes data = SpecialData(trip.length, Key());
    EXPECT_EQ(trip.write(Sim.Bus, data), static_cast<int32_t>(trip.length));
    uint8_t back[64] = {};
    ASSERT_EQ(trip.read(Sim.Bus, back), static_cast<int32_t>(trip.length));
    EXPECT_EQ(Bytes(back, back + trip.length), data);
    EXPECT_EQ(Sim.Bus.GetLastError(), beNone);
    // Only the scalar row has length 4, so this picks the trip whose bytes can be compared with
    // kScalar in the device.
    if (trip.length == 4) {
      EXPECT_EQ(Sim.Engine.ItemContents(kDevice, kScalar), data);  // bytes kept as sent
    }
  }
  EXPECT_EQ(Sim.Requests(kDevice, qyl::wire::kSessionAddress), 0u);  // no exchange needed a recovery
}

TEST_F(TDataFixture, LimitsAreCheckedBeforeAndAfterTheLine) {
  ASSERT_TRUE(Sim.Bus.SetCurrentDeviceAddress(kNarrow));
  Sim.Engine.ClearRequestLog();
  uint8_t buffer[16];
  // Index 300 does not fit the one-byte index of this device, so the library refuses it itself and
  // the log stays empty. Index 0x40 below does fit, so there the refusal comes from the device.
  EXPECT_EQ(Sim.Bus.GetData(300, buffer, sizeof buffer, -1), 0);
  EXPECT_EQ(Sim.Bus.GetLastError(), beIndexTooLarge);
  EXPECT_TRUE(Sim.Engine.RequestLog().empty());
  EXPECT_EQ(Sim.Bus.GetData(kScalar, buffer, sizeof buffer, -1), 2);
  EXPECT_EQ(Sim.Bus.GetData(0x40, buffer, sizeof buffer, -1), 0);  // not an item of the device
  EXPECT_EQ(Sim.Bus.GetLastError(), beRequestRefused);

  ASSERT_TRUE(Sim.Bus.SetCurrentDeviceAddress(kDevice));
  // A read into too small a buffer returns 0, not a shortened count. Commands, further down,
  // behave differently.
  EXPECT_EQ(Sim.Bus.ReadById(kLongId, buffer, 8), 0);
  EXPECT_EQ(Sim.Bus.GetLastError(), beBufferTooSmall);
  EXPECT_EQ(Sim.Bus.ReadById(kLongId, buffer, 10), 10);

  // A command answer longer than the buffer: the command did run, the copy stops at the buffer.
  uint8_t info[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  int32_t length = 0;
  EXPECT_TRUE(Sim.Bus.SendCommand(qyl::wire::kSysDeviceInfo, info, &length, 4));
  // length reports the full answer of 6 bytes although only 4 were copied; the untouched 0xAA in
  // info[4] shows where the copy stopped.
  EXPECT_EQ(length, 6);
  EXPECT_EQ(Sim.Bus.GetLastError(), beBufferTooSmall);
  EXPECT_EQ(info[0], 4);
  EXPECT_EQ(info[4], 0xAA);
  // A caller that does not want the answer may pass no length and no room, and the command still
  // succeeds.
  EXPECT_TRUE(Sim.Bus.SendCommand(qyl::wire::kSysDeviceInfo, info, nullptr, 0));
}

// A block write of 248 bytes with a one-byte index is the longest request: length byte 255, 257
// bytes before escaping, most of them escaped on the line and echoed back byte by byte.
TEST_F(TDataFixture, TheLongestRequestCrossesWholeAndALongerOneIsRefusedUnsent) {
  const Bytes block = SpecialData(qyl::wire::kMaxDataBlock, Key());
  const auto length = static_cast<int32_t>(block.size());
  ASSERT_EQ(Sim.Bus.SetVector(kLongVector, block.data(), length, 0, length), length);
  // A single logged request shows that the frame arrived whole at the first attempt.
  ASSERT_EQ(Sim.Engine.RequestLog().size(), 1u);
  EXPECT_EQ(Sim.Engine.RequestLog()[0].payload.size(), qyl::wire::kMaxRequestPayload);
  EXPECT_EQ(Sim.Engine.ItemContents(kDevice, kLongVector), block);
  uint8_t back[qyl::wire::kMaxDataBlock] = {};
  ASSERT_EQ(Sim.Bus.GetVector(kLongVector, back, sizeof back, 0, length), length);
  EXPECT_EQ(Bytes(back, back + length), block);

  // A two-byte index leaves room for 247 data bytes only.
  Sim.Engine.ClearRequestLog();
  // The extra index byte would make the payload 254 bytes, one over the 253 that fit with a length
  // byte of 255. With one data byte less it is 253 again, so the next write does reach the device.
  EXPECT_EQ(Sim.Bus.SetVector(kWideVector, block.data(), length, 0, length), 0);
  EXPECT_EQ(Sim.Bus.GetLastError(), beParameterOutOfRange);
  EXPECT_EQ(Sim.Bus.SetVector(kWideVector, block.data(), length - 1, 0, length - 1), 0);
  EXPECT_EQ(Sim.Bus.GetLastError(), beAnswerCode215);  // sent, and past the end of the item
  EXPECT_EQ(Sim.Engine.RequestLog().size(), 1u);
  EXPECT_EQ(Sim.Engine.RequestLog()[0].payload.size(), qyl::wire::kMaxRequestPayload);
}

TEST_F(TDataFixture, BroadcastFramesGetNoAnswer) {
  Sim.Engine.ClearRequestLog();
  Sim.Bus.SetBroadCastMode(true);
  ASSERT_TRUE(Sim.Bus.GetBroadCastMode());
  const Bytes value{1, 2, 3, 4};
  // The result is the number of bytes sent, since no answer can confirm them.
  EXPECT_EQ(Sim.Bus.SetData(kScalar, value.data(), 4, -1), 4);
  Sim.Bus.SetBroadCastMode(false);
  // With no answer to wait for, SetData can return before the simulator's thread has taken the
  // frame, so the log must be waited for before it is read.
  EXPECT_TRUE(Sim.Engine.WaitUntil([&] { return Sim.Engine.BroadcastLog().size() == 1; }, std::chrono::seconds(5)));
  EXPECT_EQ(Sim.Engine.BroadcastLog()[0].payload, (Bytes{0x18, kScalar, 1, 2, 3, 4}));
  // Broadcasts are logged apart from requests to a device address.
  EXPECT_TRUE(Sim.Engine.RequestLog().empty());
}

TEST_F(TDataFixture, SpeedEchoAndStoreCommands) {
  Sim.Engine.ClearRequestLog();
  ASSERT_TRUE(Sim.Bus.ChangeBaudRate(9600));
  ASSERT_TRUE(Sim.Bus.ChangeBaudRate(19200));
  EXPECT_EQ(Sim.Bus.GetBaudRate(), 19200u);
  EXPECT_EQ(Sim.Engine.LineBaud(), 19200u);
  const auto log = Sim.Engine.RequestLog();
  ASSERT_EQ(log.size(), 2u);
  // The speed travels halved, low byte first: 9600 / 2 = 4800 = 0x12C0, sent as C0 12. Halving
  // lets speeds above 65535 fit into two bytes.
  EXPECT_EQ(log[0].payload, (Bytes{0, 10, 0xC0, 0x12}));
  EXPECT_FALSE(Sim.Bus.ChangeBaudRate(131001));
  EXPECT_EQ(Sim.Bus.GetLastError(), beParameterOutOfRange);

  uint8_t value[4];
  ASSERT_TRUE(Sim.Bus.ChangeEchoMode(false));
  EXPECT_EQ(Sim.Bus.GetCurrentDevice()->EchoMode, emNoEcho);
  EXPECT_FALSE(Sim.Engine.DeviceState(kDevice).echo);
  // A read after each switch shows that both sides agree: a library still waiting for echoes, or
  // not expecting them, would stumble over this exchange.
  EXPECT_EQ(Sim.Bus.GetData(kScalar, value, sizeof value, -1), 4);
  ASSERT_TRUE(Sim.Bus.ChangeEchoMode(true));
  EXPECT_EQ(Sim.Bus.GetCurrentDevice()->EchoMode, emEchoes);
  EXPECT_EQ(Sim.Bus.GetData(kScalar, value, sizeof value, -1), 4);

  Sim.Engine.ClearRequestLog();
  EXPECT_TRUE(Sim.Bus.StoreChanges());
  ASSERT_EQ(Sim.Engine.RequestLog().size(), 1u);
  // The store command carries a guard byte after its number, and it takes exactly one request.
  EXPECT_EQ(Sim.Engine.RequestLog()[0].payload, (Bytes{0, 15, qyl::wire::kStoreChangesGuard}));
}
