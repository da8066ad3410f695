// The serial-port layer on a bare pseudo-terminal pair: the test holds the other end of the line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "tests/bus/TestBus.h"

namespace {

// One pseudo-terminal: the bus object opens SlavePath, the test talks through Master.
struct TLine {
  TLine() {
    int slave = -1;
    char name[128] = {};
    EXPECT_EQ(openpty(&Master, &slave, name, nullptr, nullptr), 0);
    SlaveKeptOpen = slave;  // keeps the line from hanging up between opens
    SlavePath = name;
    termios raw{};
    tcgetattr(Master, &raw);
    cfmakeraw(&raw);
    tcsetattr(Master, TCSANOW, &raw);
  }
  ~TLine() {
    close(Master);
    close(SlaveKeptOpen);
  }
  void Send(const std::vector<uint8_t>& bytes) const {
    ASSERT_EQ(write(Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Up to n bytes; stops after waitMs without a byte.
  std::vector<uint8_t> Receive(size_t n, int waitMs = 2000) const {
    std::vector<uint8_t> bytes;
    while (bytes.size() < n) {
      pollfd waiter{Master, POLLIN, 0};
      if (poll(&waiter, 1, waitMs) <= 0) break;
      uint8_t chunk[512];
      const ssize_t got = read(Master, chunk, std::min(sizeof chunk, n - bytes.size()));
      if (got <= 0) break;
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
  }

  int Master = -1;
  int SlaveKeptOpen = -1;
  std::string SlavePath;
};

struct TPortFixture : ::testing::Test {
  TPortFixture() {
    Bus.SetClock(Clock);
    Bus.SetPortName(Line.SlavePath.c_str());
    Bus.SetAnswerTimeout(50);
    Bus.SetCharTimeout(30);
  }
  TLine Line;
  TFastClock Clock;
  TTestBus Bus;
};

bool IsExclusive(int ttyFd) {
  int exclusive = 0;
  EXPECT_EQ(ioctl(ttyFd, TIOCGEXCL, &exclusive), 0);
  return exclusive != 0;
}

int64_t MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST_F(TPortFixture, EveryByteValueCrossesTheLineUnchangedBothWays) {
  ASSERT_TRUE(Bus.OpenPort());
  std::vector<uint8_t> all(256);
  std::iota(all.begin(), all.end(), 0);

  ASSERT_TRUE(Bus.WriteBytes(all.data(), 256, false));
  EXPECT_EQ(Line.Receive(256), all);

  Line.Send(all);
  std::vector<uint8_t> received(256);
  int32_t count = 256;
  ASSERT_TRUE(Bus.ReadBytes(received.data(), count, 0));
  EXPECT_EQ(received, all);
}

// The lock refuses a second open, root's too; the tty's exclusive flag, which stops other users,
// must not outlive the port: here another descriptor keeps the tty open after the close.
TEST_F(TPortFixture, SecondOpenOfTheSamePortIsRefused) {
  ASSERT_TRUE(Bus.OpenPort());
  EXPECT_TRUE(IsExclusive(Line.SlaveKeptOpen));
  TTestBus second;
  second.SetPortName(Line.SlavePath.c_str());
  EXPECT_FALSE(second.OpenPort());
  EXPECT_EQ(second.GetLastError(), bePortOpenFailed);
  Bus.ClosePort();
  EXPECT_FALSE(IsExclusive(Line.SlaveKeptOpen));
  EXPECT_TRUE(second.OpenPort());
}

TEST_F(TPortFixture, ReadsEndAtTheTotalDeadlineOrAtTheGapAfterAByte) {
  ASSERT_TRUE(Bus.OpenPort());
  uint8_t buffer[3];
  int32_t count = 3;
  EXPECT_FALSE(Bus.ReadBytes(buffer, count, 0));  // nothing at all: the total deadline
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Bus.GetLastError(), beNoAnswer);

  Bus.ClearLastError();
  Bus.SetEcho(true);
  count = 3;
  EXPECT_FALSE(Bus.ReadBytes(buffer, count, 0));
  EXPECT_EQ(Bus.GetLastError(), beAnswerIncomplete);  // silence while echo is in force

  // One byte, then silence: the inter-character gap ends the read long before the total.
  Bus.ClearLastError();
  Bus.SetAnswerTimeout(20000);
  Line.Send({0x42});
  count = 3;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Bus.ReadBytes(buffer, count, 0));
  EXPECT_LT(MsSince(start), 10000);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(buffer[0], 0x42);
  EXPECT_EQ(Bus.GetLastError(), beAnswerIncomplete);

  // A zero timeout only looks at what is waiting; it never waits for ever.
  Bus.ClearLastError();
  Bus.SetAnswerTimeout(0);
  count = 1;
  EXPECT_FALSE(Bus.ReadBytes(buffer, count, 0));
  Line.Send({0x07});
  count = 1;
  const auto waited = std::chrono::steady_clock::now();
  while (!Bus.ReadBytes(buffer, count, 0) && MsSince(waited) < 5000) count = 1;
  EXPECT_EQ(buffer[0], 0x07);
}

TEST_F(TPortFixture, EchoCheckTellsMissingAndWrongEchoes) {
  ASSERT_TRUE(Bus.OpenPort());
  const uint8_t frame[] = {0x05, 0x04};
  struct Case {
    std::vector<uint8_t> echoed;
    bool ok;
    TMsBusErrorCode error;
  };
  const Case cases[] = {
      {{0x05, 0x04}, true, beNone},
      {{}, false, beNoAnswer},                  // the first byte's echo never came
      {{0x05}, false, beAnswerIncomplete},      // a later byte's echo never came
      {{0x05, 0x44}, false, beEchoMismatch},
  };
  for (const Case& c : cases) {
    Bus.ClearLastError();
    if (!c.echoed.empty()) Line.Send(c.echoed);
    EXPECT_EQ(Bus.WriteBytes(frame, 2, true), c.ok);
    EXPECT_EQ(Bus.GetLastError(), c.error);
    Line.Receive(2, 20);
  }
}

TEST_F(TPortFixture, SettingsKeepTheirLimits) {
  EXPECT_FALSE(Bus.SetPort(0));
  EXPECT_EQ(Bus.GetLastError(), beParameterOutOfRange);
  EXPECT_FALSE(Bus.SetPort(Bus.GetMaxPort() + 1));
  EXPECT_TRUE(Bus.SetPort(Bus.GetMaxPort()));
  char name[64];
  ASSERT_TRUE(Bus.GetPortName(name, sizeof name));
  EXPECT_STREQ(name, "");  // a port number empties the explicit name

  EXPECT_FALSE(Bus.SetBaudRate(109));
  EXPECT_FALSE(Bus.SetBaudRate(131001));
  EXPECT_TRUE(Bus.SetBaudRate(110));
  EXPECT_TRUE(Bus.SetBaudRate(131000));

  Bus.SetPortName("/dev/x");
  char exact[6];
  EXPECT_FALSE(Bus.GetPortName(exact, sizeof exact));
  EXPECT_STREQ(exact, "");
  Bus.ClearLastError();
  EXPECT_FALSE(Bus.GetPortName(exact, sizeof exact));
  EXPECT_EQ(Bus.GetLastError(), beBufferTooSmall);

  // The first error stays until it is cleared.
  Bus.SetPortName("/dev/no-such-port");
  EXPECT_FALSE(Bus.OpenPort());
  uint8_t byte;
  int32_t count = 1;
  EXPECT_FALSE(Bus.ReadBytes(&byte, count, 0));
  EXPECT_EQ(Bus.GetLastError(), bePortOpenFailed);
  Bus.ClearLastError();
  EXPECT_EQ(Bus.GetLastError(), beNone);
}

TEST_F(TPortFixture, SpeedAtOrAboveThePortMaximumIsRefusedOnAnOpenPort) {
  ASSERT_TRUE(Bus.OpenPort());
  EXPECT_FALSE(Bus.SetPort(1));
  EXPECT_EQ(Bus.GetLastError(), beNotAllowedWhileOpen);
  Bus.PortProperties.MaxBaud = 57600;
  Bus.ClearLastError();
  EXPECT_TRUE(Bus.SetBaudRate(19200));
  EXPECT_FALSE(Bus.SetBaudRate(57600));
  EXPECT_EQ(Bus.GetLastError(), beBaudRateNotSupported);
  EXPECT_EQ(Bus.GetBaudRate(), 19200u);
  EXPECT_TRUE(Bus.SetBootBaudRate(115200));  // not in force outside boot mode: only stored
}

TEST_F(TPortFixture, BreakOpensTheClosedPortAndLeavesItOpen) {
  EXPECT_TRUE(Bus.Break());
  EXPECT_TRUE(Bus.IsPortOpen());
  EXPECT_EQ(Clock.Sleeps, std::vector<uint32_t>{100});
}

// Port numbers name the entries of QYLMSBUS_PORTS; the search takes the first port that talks.
TEST(PortSearch, FindsTheFirstTalkingPortOfTheListAndOtherwiseKeepsTheSettings) {
  TLine silent1, silent2, talking;
  const std::string list = silent1.SlavePath + ":" + silent2.SlavePath + ":" + talking.SlavePath;
  ASSERT_EQ(setenv("QYLMSBUS_PORTS", list.c_str(), 1), 0);
  TFastClock clock;
  TTestBus bus;
  bus.SetClock(clock);
  bus.SetAnswerTimeout(10);
  bus.SetPortName("/dev/kept");

  EXPECT_FALSE(bus.FindPort());  // all silent
  char name[32];
  ASSERT_TRUE(bus.GetPortName(name, sizeof name));
  EXPECT_STREQ(name, "/dev/kept");
  EXPECT_EQ(bus.GetPort(), 1u);

  talking.Send({1, 2, 3});
  EXPECT_TRUE(bus.FindPort());
  EXPECT_EQ(bus.GetPort(), 3u);
  EXPECT_FALSE(bus.IsPortOpen());

  ASSERT_TRUE(bus.OpenPort());  // port 3 by number
  EXPECT_FALSE(bus.FindPort());
  EXPECT_EQ(bus.GetLastError(), beNotAllowedWhileOpen);
  bus.ClosePort();

  ASSERT_TRUE(bus.SetPort(4));
  EXPECT_FALSE(bus.OpenPort());  // past the end of the list
  unsetenv("QYLMSBUS_PORTS");
}
