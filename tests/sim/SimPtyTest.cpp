// The pty front end: a program opens the slave path and exchanges frames with the devices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "sim/SimPty.h"
#include "tests/sim/SimTestSupport.h"

namespace qyl::sim {
namespace {

using namespace std::chrono_literals;

TEST(SimPty, AnswersAPollThroughTheSlavePath) {
  SimInstallation installation;
  installation.devices.push_back(test::PlainDevice(5, 0x1234));
  SimEngine engine(installation);
  SimPty pty(engine);

  const int fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  const Bytes poll = EncodeRequest(251, {5});
  ASSERT_EQ(write(fd, poll.data(), poll.size()), static_cast<ssize_t>(poll.size()));
  const AnswerDecoder answer = ReadAnswer(fd, std::nullopt, 2s);
  close(fd);

  ASSERT_EQ(answer.status(), AnswerDecoder::Status::kComplete);
  EXPECT_EQ(answer.code(), 100);
  EXPECT_EQ(answer.data(), (Bytes{0x80, 0x01, 0x34, 0x12}));
  ASSERT_EQ(engine.RequestLog().size(), 1u);
  EXPECT_EQ(engine.RequestLog()[0].answerCode, 100);
}

TEST(SimPty, CarriesRawFramesBothWaysWhenPaced) {
  SimInstallation installation;
  installation.devices.push_back(test::PlainDevice(5, 0x1234));
  SimEngine engine(installation);
  SimPty pty(engine, SimPty::Options{true});
  const int fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);

  // Bytes written on the raw side reach the PC; what the PC writes is there to take.
  const EncodedAnswer presence = EncodeAnswer(100, {0x18});
  engine.WriteRaw(presence.line);
  EXPECT_EQ(ReadAnswer(fd, std::nullopt, 2s).data(), (Bytes{0x18}));
  const Bytes written{0x03, 0x64, 0x99};
  ASSERT_EQ(write(fd, written.data(), written.size()), 3);
  Bytes taken;
  EXPECT_TRUE(engine.WaitUntil([&] {
    const Bytes more = engine.TakeRawInput();
    taken.insert(taken.end(), more.begin(), more.end());
    return taken.size() >= written.size();
  }, 2s));
  EXPECT_EQ(taken, written);
  close(fd);
}

// A plain device on a line paced at 300 baud (33.3 ms a byte), and the PC's end of it at that
// speed.
class SimPtyPaced : public ::testing::Test {
 protected:
  static SimInstallation At300Baud() {
    SimInstallation installation;
    installation.baud = 300;
    installation.devices.push_back(test::PlainDevice(5, 0x1234));
    return installation;
  }

  void SetUp() override {
    fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios settings{};
    tcgetattr(fd, &settings);
    cfsetspeed(&settings, B300);  // the devices hear only what is written at the line's speed
    tcsetattr(fd, TCSANOW, &settings);
  }
  void TearDown() override {
    if (fd >= 0) close(fd);
  }

  SimEngine engine{At300Baud()};
  SimPty pty{engine, SimPty::Options{true}};
  int fd = -1;
};

// Each byte reaches the PC only at the end of its byte time.
TEST_F(SimPtyPaced, BytesArriveAtTheEndOfTheirByteTime) {
  const auto start = std::chrono::steady_clock::now();
  engine.WriteRaw({0x55, 0xAA});
  for (int byte = 1; byte <= 2; ++byte) {
    pollfd readable{fd, POLLIN, 0};
    ASSERT_EQ(poll(&readable, 1, 2000), 1);
    uint8_t got = 0;
    ASSERT_EQ(read(fd, &got, 1), 1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, byte * 33ms) << "byte " << byte;  // never early; a late one is no fault
  }
}

// An answer starts once the request's last byte reached the device: the poll's five bytes and the
// answer's seven take 400 ms before the answer is whole.
TEST_F(SimPtyPaced, AnswersFollowTheWholeRequest) {
  const Bytes request = EncodeRequest(251, {5});
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  EXPECT_EQ(ReadAnswer(fd, std::nullopt, 5s).status(), AnswerDecoder::Status::kComplete);
  EXPECT_GE(std::chrono::steady_clock::now() - start, (request.size() + 7) * 33ms);  // never early
}

}  // namespace
}  // namespace qyl::sim
