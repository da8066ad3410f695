// Restarts of a device: its boot loader conversation, the reset, and the line speed and echo
// commands.
#include <gtest/gtest.h>

#include "bus/QylBusWire.h"
#include "tests/sim/SimTestSupport.h"

namespace qyl::sim {
namespace {

// Both constants serve the simulated device and the requests sent to it, so a request cannot drift
// from what Installation() sets up.
constexpr uint8_t kAddress = 5;
constexpr uint16_t kSerial = 0x1234;
// The device stays deaf for this long after a reset, and Restarted() moves the clock by the same
// amount.
constexpr uint32_t kRestartMs = 50;

// Puts one device on the line with a short restart and an open session. The tests send scrambled
// commands through key_, which has to keep in step with the device, and go through Restarted()
// whenever a command restarts it.
class SimBootLoaderTest : public ::testing::Test {
 protected:
  SimBootLoaderTest() : line_(Installation()) {
    line_.engine().ChangeFaults(kAddress, [](SimFaults& f) { f.boot.restartMs = kRestartMs; });
    key_ = line_.OpenSession(kAddress, kSerial);
  }

  // Static because it runs in the initialiser list, before line_ and key_ exist.
  static SimInstallation Installation() {
    SimDevice device = test::PlainDevice(kAddress, kSerial);
    // The application's identity and the boot loader's have different version numbers, so an
    // answer shows which of the two gave it. Model 259 is 0x0103 and travels as 03 01.
    device.model = 259;
    device.versionLo = 3;
    device.versionHi = 1;
    device.hardwareCode = 7;
    device.bootVersionLo = 9;
    device.bootVersionHi = 2;
    device.bufferLength = 200;
    device.items.push_back(MakeItem(0x21, ItemKind::kScalar, 1, 1, 1, {0x42}));
    SimInstallation installation;
    installation.devices.push_back(device);
    return installation;
  }

  uint8_t Command(const Bytes& payload) { return line_.Request(kAddress, payload, key_).code(); }
  // The poll goes out unscrambled, so it needs no session and works while key_ is out of date. An
  // empty reply means the device did not hear it.
  bool Polled() { return !line_.Send(EncodeRequest(251, {kAddress})).empty(); }
  // Waits out a restart and opens a new session. The device hears again as soon as its restart
  // time has passed, before anything ticked the engine over.
  void Restarted() {
    // This first poll must fail, or the command before it started no restart at all.
    EXPECT_FALSE(Polled());
    // Moves the clock alone instead of calling line_.Advance(), so the poll that follows is what
    // finds the restart over.
    line_.clock().Advance(kRestartMs);
    EXPECT_TRUE(Polled());
    key_ = line_.OpenSession(kAddress, kSerial);
  }

  test::Line line_;
  uint8_t key_ = 0;
};

TEST_F(SimBootLoaderTest, TakesTheFirmwareRecordsAndComesBackWithTheNewVersion) {
  // Refuses the second record of the first transfer, so the sender has to begin again, and has the
  // application come back as version 4 instead of 3.
  line_.engine().ChangeFaults(kAddress, [](SimFaults& f) {
    f.boot.refuseRecord = 2;
    f.boot.refuseAttempt = 1;
    f.boot.versionLoAfter = 4;
  });
  EXPECT_EQ(Command({0x00, qyl::wire::kSysBootBegin}), 34);  // the application has no transfer
  EXPECT_EQ(Command({0x00, qyl::wire::kSysEnterBoot, qyl::wire::kEnterBootGuard}), 100);
  Restarted();
  EXPECT_TRUE(line_.engine().DeviceState(kAddress).inBootLoader);
  // The boot loader gives model 0 with its own version, 9 and 2, around hardware code 7. Request
  // 30 still gets the application's model 259 and version 3 and 1.
  EXPECT_EQ(line_.Request(kAddress, {0x00, 1}, key_).data(), (Bytes{4, 0, 0, 9, 7, 2}));
  EXPECT_EQ(line_.Request(kAddress, {0x00, 30}, key_).data(), (Bytes{4, 0x03, 0x01, 3, 7, 1}));
  EXPECT_EQ(line_.Request(kAddress, {0x00, 9, 0}, key_).data(), (Bytes{200, 0}));
  EXPECT_EQ(Command({0x10, 0x21}), 34);  // no data items in the boot loader
  EXPECT_EQ(Command({0x00, qyl::wire::kSysBootRecordColon, 1}), 34);  // no transfer begun

  EXPECT_EQ(Command({0x00, qyl::wire::kSysBootBegin}), 100);
  EXPECT_EQ(Command({0x00, qyl::wire::kSysBootRecordGt, 0xA0}), 100);
  EXPECT_EQ(Command({0x00, qyl::wire::kSysBootRecordColon, 0xB0, 0xB1}), 34);  // record 2 of attempt 1
  // Beginning again starts attempt 2 and its record count from the first record, so the refusal
  // set for attempt 1 no longer applies.
  EXPECT_EQ(Command({0x00, qyl::wire::kSysBootBegin}), 100);
  EXPECT_EQ(Command({0x00, qyl::wire::kSysBootRecordGt, 0xA0}), 100);
  EXPECT_EQ(Command({0x00, qyl::wire::kSysBootRecordColon, 0xB0, 0xB1}), 100);
  EXPECT_EQ(Command({0x00, qyl::wire::kSysBootRecordAt, 0xC0}), 100);
  EXPECT_EQ(Command({0x00, qyl::wire::kSysBootEnd}), 100);
  Restarted();

  const SimDeviceState state = line_.engine().DeviceState(kAddress);
  EXPECT_FALSE(state.inBootLoader);
  EXPECT_EQ(line_.Request(kAddress, {0x00, 1}, key_).data(), (Bytes{4, 0x03, 0x01, 4, 7, 1}));
  const std::vector<SimFirmwareRecord> records = line_.engine().FirmwareRecords(kAddress);
  // Two records of attempt 1 and three of attempt 2. The refused one is kept too, at index 1,
  // while the record sent before any transfer had begun is not.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_FALSE(records[1].accepted);
  EXPECT_EQ(records[1].attempt, 1);
  EXPECT_EQ(records[3].attempt, 2);
  EXPECT_EQ(records[3].subCode, qyl::wire::kSysBootRecordColon);
  EXPECT_EQ(records[3].bytes, (Bytes{0xB0, 0xB1}));
  EXPECT_EQ(records[4].subCode, qyl::wire::kSysBootRecordAt);
}

TEST_F(SimBootLoaderTest, ASilentBootLoaderAndASlowRestart) {
  // Replaces the fixture's 50 ms, so this test steps the clock itself and does not use
  // Restarted().
  line_.engine().ChangeFaults(kAddress, [](SimFaults& f) { f.boot.restartMs = 5000; });
  EXPECT_EQ(Command({0x00, qyl::wire::kSysEnterBoot, qyl::wire::kEnterBootGuard}), 100);
  line_.Advance(4999);
  EXPECT_FALSE(Polled());
  // Silence is set in the last millisecond of the restart. The device then does reach its boot
  // loader, yet a poll cannot tell that from a device still restarting.
  line_.engine().ChangeFaults(kAddress, [](SimFaults& f) { f.boot.silent = true; });
  line_.Advance(1);
  EXPECT_TRUE(line_.engine().DeviceState(kAddress).inBootLoader);
  EXPECT_FALSE(Polled());
}

TEST_F(SimBootLoaderTest, ResetSpeedAndEchoCommands) {
  EXPECT_EQ(Command({0x00, qyl::wire::kSysChangeBaud, 0x80, 0x25}), 100);
  EXPECT_EQ(line_.engine().LineBaud(), 19200u);
  EXPECT_EQ(Command({0x00, qyl::wire::kSysEchoMode, 2}), 34);
  // Mode 0 is the one that turns the echo on.
  EXPECT_EQ(Command({0x00, qyl::wire::kSysEchoMode, 0}), 100);
  EXPECT_TRUE(line_.engine().DeviceState(kAddress).echo);

  // Built by hand because the echo is now on: the reply starts with the request minus its start
  // byte, and the answer follows. key_ is not moved on afterwards, as Restarted() opens a new
  // session.
  const Bytes reset = EncodeRequest(kAddress, {0x00, qyl::wire::kSysReset}, key_);
  const Bytes out = line_.Send(reset);
  // Keeps the iterator arithmetic below inside the buffer when nothing follows the echo.
  ASSERT_GT(out.size(), reset.size() - 1);
  EXPECT_EQ(test::Decode(Bytes(out.begin() + static_cast<long>(reset.size() - 1), out.end()), key_).code(), 100);
  EXPECT_TRUE(line_.engine().DeviceState(kAddress).restarting);
  Restarted();
  // The speed was 19200 and the echo on before the reset, so these checks show that a reset drops
  // both, and that it leads back to the application and not to the boot loader.
  EXPECT_EQ(line_.engine().LineBaud(), 9600u);
  EXPECT_FALSE(line_.engine().DeviceState(kAddress).echo);
  EXPECT_FALSE(line_.engine().DeviceState(kAddress).inBootLoader);
}

}  // namespace
}  // namespace qyl::sim
