// The pty front end: a program opens the slave path and exchanges frames with the devices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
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

// Paced, each byte reaches the PC only at the end of its byte time: 33.3 ms at 300 baud.
TEST(SimPty, PacedBytesArriveAtTheEndOfTheirByteTime) {
  SimInstallation installation;
  installation.baud = 300;
  installation.devices.push_back(test::PlainDevice(5, 0x1234));
  SimEngine engine(installation);
  SimPty pty(engine, SimPty::Options{true});
  const int fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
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
  close(fd);
}

}  // namespace
}  // namespace qyl::sim
