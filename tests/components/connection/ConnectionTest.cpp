// The connection component against small test libraries: the version gate, the order in which
// settings reach the bus object, the gates in front of the operations and the result rules.
#include <gtest/gtest.h>

#include "clock/FakeClock.h"
#include "tests/components/connection/ConnectionFixture.h"

namespace {

// The failure message has its texts even where the text source has none.
TEST_F(ConnectionTest, TheLoadFailureMessageIsNeverEmpty) {
  // The first load runs with no text source and the second with a source whose two strings are
  // empty. Both must fall back to the same built-in text and caption, and each failed LoadDll
  // shows one message, hence two in the end.
  connection.SetDllName(QStringLiteral("Missing.dll"));
  qyl::SetTextSource(nullptr);
  EXPECT_FALSE(connection.LoadDll());
  texts.Set(txLibraryNotFound, QString());
  texts.Set(txConnectionCaption, QString());
  qyl::SetTextSource(&texts);
  EXPECT_FALSE(connection.LoadDll());
  ASSERT_EQ(prompt.Messages().size(), 2);
  for (const auto& message : prompt.Messages()) {
    EXPECT_EQ(message.text, QStringLiteral("Communication dll not found or out of date!"));
    EXPECT_EQ(message.caption, QStringLiteral("Connection"));
  }
}

// One library file and whether LoadDll must take it. The loaded state and the presence of the bus
// object are checked against the same flag, so a refused library may leave no half-loaded state
// behind.
struct LibraryCase {
  const char* dllName;
  bool accepted;
};

class LibraryGateTest : public ConnectionTest, public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(LibraryGateTest, AcceptsOnlyMajorVersionFourOrMore) {
  connection.SetDllName(QString::fromLatin1(GetParam().dllName));
  EXPECT_EQ(connection.LoadDll(), GetParam().accepted);
  EXPECT_EQ(connection.IsLoaded(), GetParam().accepted);
  EXPECT_EQ(connection.FMsBusComObject() != nullptr, GetParam().accepted);
  if (GetParam().accepted) {
    EXPECT_TRUE(prompt.Messages().isEmpty());
    TFileVersionData version{};
    EXPECT_TRUE(connection.GetDllVersion(&version));
    EXPECT_EQ(version.Major, 4u);
    return;
  }
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].icon, qyl::PromptIcon::Error);
  EXPECT_EQ(prompt.Messages()[0].text, texts.Text(txLibraryNotFound));
  EXPECT_EQ(prompt.Messages()[0].caption, texts.Text(txConnectionCaption));
  // Tried after the message checks, so that a message shown by this attempt cannot disturb the
  // count of one.
  EXPECT_FALSE(connection.ConnectToBus());  // every operation fails through its gate
  EXPECT_EQ(connection.GetDeviceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Libraries, LibraryGateTest,
                         ::testing::Values(LibraryCase{"FakeBusV4.dll", true},
                                           LibraryCase{"FakeBusV3.dll", false},
                                           LibraryCase{"FakeBusNoVersion.dll", false},
                                           LibraryCase{"Missing.dll", false}));

// LoadDll is not called here, so the setters run while no library is loaded. Their values are kept
// and reach the bus only as part of ConnectToBus.
TEST_F(ConnectionTest, GoingOnLinePushesTheSettingsInTheirFixedOrder) {
  connection.SetBaudRate(19200);
  // The maximum must reach the bus before the port. FakeBus starts with maxPort 10 and refuses a
  // port above it, so port 12 gets through only after "SetMaxPort 20".
  connection.SetMaxPort(20);
  connection.SetPort(12);
  connection.SetMaxAddress(30);
  connection.SetMinAddress(2);
  connection.SetEcho(true);
  ASSERT_TRUE(connection.ConnectToBus());
  // Six values come from the setters above; the others, such as 9600 and 500, are what the
  // connection starts with. The whole log is compared, so an added, missing or moved call fails
  // the test.
  const std::vector<std::string> expected = {
      "SetBaudRate 19200",   "SetBootBaudRate 9600",      "SetMaxPort 20",
      "SetPort 12",          "SetAnswerTimeout 500",      "SetEnumerationTimeout 50",
      "SetConnectionTimeout 5000", "SetMaxSlaveAddress 30", "SetMinSlaveAddress 2",
      "SetEcho 1",           "SetBootEcho 0",             "SetAnswerDelay 0",
      "SetBootTime 500",     "ConnectToBus"};
  EXPECT_EQ(Bus().calls, expected);
}

TEST_F(ConnectionTest, SettersKeepTheirRangesAndReadBackTheLibrary) {
  // Values outside the range are dropped, not clamped: 109 and 115001 both leave the starting
  // 9600, while 115000 is still accepted.
  connection.SetBaudRate(109);
  connection.SetBaudRate(115001);
  EXPECT_EQ(connection.BaudRate(), 9600);
  connection.SetBaudRate(115000);
  EXPECT_EQ(connection.BaudRate(), 115000);

  ASSERT_TRUE(connection.LoadDll());
  connection.SetMaxPort(4);
  connection.SetPort(3);
  // FakeBus takes ports 1 to maxPort. With the maximum at 4, port 5 is refused and the property
  // must go on showing 3, not the value asked for.
  connection.SetPort(5);  // the library refuses it
  EXPECT_EQ(connection.Port(), 3);
  connection.SetPort(101);
  EXPECT_EQ(connection.Port(), 3);

  // Once a library is loaded its name can no longer be changed; the new name is ignored without an
  // error.
  connection.SetDllName(QStringLiteral("Other.dll"));
  EXPECT_EQ(connection.DllName(), QStringLiteral("FakeBusV4.dll"));
  connection.SetMaxAddress(239);
  EXPECT_EQ(connection.MaxAddress(), 10);
}

TEST_F(ConnectionTest, DisabledBusAccessStopsTrafficButNotTheDeviceList) {
  Join();
  connection.BusAccessEnabled = false;
  uint8_t buffer[4];
  EXPECT_FALSE(connection.GetData(nullptr, 1, buffer, 1, -1));
  int length = 0;
  EXPECT_FALSE(connection.SendCommand(nullptr, 9, buffer, &length, 4));
  // Data requests and other logged calls go to two separate lists, so both must be empty to show
  // that no traffic got out. Join has already cleared the calls it made itself.
  EXPECT_TRUE(Bus().dataCalls.empty());
  EXPECT_TRUE(Bus().calls.empty());
  EXPECT_EQ(connection.GetDeviceCount(), 1);
  EXPECT_EQ(connection.UpgradeFirmware(QByteArray("x"), true, {}), urNoCurrentDevice);
}

TEST_F(ConnectionTest, ATransferCountsOnlyWhenEveryByteMoved) {
  Join();
  // Moves one byte fewer than asked: 7 of 8 for the read and 1 of 2 for the write. A positive
  // count alone must not pass as success.
  Bus().onData = [](const FakeDataCall& call, uint8_t*) { return call.length - 1; };
  uint8_t buffer[8] = {};
  EXPECT_FALSE(connection.GetVector(nullptr, 7, buffer, 8, 0, 0));
  EXPECT_FALSE(connection.SetData(nullptr, 7, buffer, 2, -1));
  Bus().onData = [](const FakeDataCall& call, uint8_t*) { return call.length; };
  EXPECT_TRUE(connection.GetVector(nullptr, 7, buffer, 8, 0, 0));
  // The bus takes the row as uint8_t, where 256 would wrap to row 0. The handler would report
  // success, so the refusal has to come from the connection.
  EXPECT_FALSE(connection.GetMatrixRow(nullptr, 7, buffer, 8, 256));  // no 8-bit row
}

TEST_F(ConnectionTest, ACommandAnswerNeverReportsMoreBytesThanWereKept) {
  Join();
  // Fills only the maxLength bytes it may write but reports 40, so the connection has to cut the
  // reported length down to the 10 bytes that the caller can read.
  Bus().onCommand = [](uint8_t, uint8_t* data, int32_t* length, int32_t maxLength) {
    for (int i = 0; i < maxLength; ++i) data[i] = 0xAB;
    *length = 40;  // the whole answer was longer than the caller's buffer
    return true;
  };
  uint8_t answer[10] = {};
  int length = 1;
  EXPECT_TRUE(connection.SendCommand(nullptr, 9, answer, &length, 10));
  EXPECT_EQ(length, 10);
}

TEST_F(ConnectionTest, OnlyTheResetIsANetworkCommand) {
  Join();
  qyl::FakeClock clock;
  // The handler accepts every command, so the failure of network command 2 comes from the
  // connection itself, and the empty log shows that nothing was sent. Command 1 goes out as system
  // command 13.
  Bus().onCommand = [](uint8_t, uint8_t*, int32_t*, int32_t) { return true; };
  EXPECT_FALSE(connection.SendNMTCommand(nullptr, 2));
  EXPECT_TRUE(Bus().calls.empty());
  EXPECT_TRUE(connection.SendNMTCommand(nullptr, 1));
  const std::vector<std::string> expected = {"SendCommand 13", "ResyncCurrentDevice"};
  EXPECT_EQ(Bus().calls, expected);
  // The reset waits once for 2000 ms. The fake clock records that wait, and it must be in place
  // before the command is sent.
  EXPECT_EQ(clock.Waits(), std::vector<uint32_t>{2000});
}

TEST_F(ConnectionTest, FirmwareUpgradeSetsTheBootEchoFirst) {
  Join();
  // Set after Join has cleared the log. It is not among the settings pushed on going on line, so
  // the upgrade has to send it, and before the firmware.
  connection.AutoInsertEchoOnBoot = true;
  EXPECT_EQ(connection.UpgradeFirmware(QByteArray("firmware"), true, {}), urOk);
  const std::vector<std::string> expected = {"SetAutoInsertEchoOnBoot 1",
                                             "UpgradeFirmwareFromStream"};
  EXPECT_EQ(Bus().calls, expected);
}

}  // namespace
