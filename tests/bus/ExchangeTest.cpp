// One request and its answer against simulated devices: answer codes, busy waits, lost and
// garbled answers, echo faults, and the recovery that reopens a session.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/bus/SimBus.h"

using qyl::sim::Bytes;
using qyl::sim::SimFaults;

namespace {

constexpr uint8_t kPlain = 5;   // does not echo
constexpr uint8_t kEchoing = 6;
constexpr uint16_t kItem = 0x21;
const Bytes kValue{0x12, 0x34};

qyl::sim::SimInstallation TwoSlaves() {
  qyl::sim::SimInstallation installation;
  qyl::sim::SimDevice plain = SimSlave(kPlain, 0x1234);
  plain.items.push_back(SimScalar(kItem, kValue));
  qyl::sim::SimDevice echoing = SimSlave(kEchoing, 0x2345);
  echoing.echo = true;
  echoing.items.push_back(SimScalar(kItem, kValue));
  installation.devices = {plain, echoing};
  return installation;
}

// Line form of a whole answer in the device's current key: what a garbled device might send.
Bytes RawAnswer(const Bytes& plain, uint8_t key) {
  Bytes line;
  for (uint8_t byte : plain) {
    uint8_t out[2];
    const size_t n = qyl::wire::EscapeByte(qyl::wire::ScrambleByte(byte, key), out);
    line.insert(line.end(), out, out + n);
  }
  return line;
}

Bytes LongestAnswer() {
  Bytes plain(255, 0x5A);
  plain[0] = 255;
  plain[1] = qyl::wire::kAnswerAccepted;
  plain[254] = qyl::wire::ChecksumFor(qyl::wire::Sum8(plain.data(), 254));
  return plain;
}

struct ExchangeCase {
  const char* name;
  uint8_t device;
  std::function<void(SimFaults&, uint8_t key)> fault;
  int32_t result;  // bytes read
  TMsBusErrorCode error;
  size_t sessionReopens;
};

const ExchangeCase kCases[] = {
    {"accepted", kPlain, [](SimFaults&, uint8_t) {}, 2, beNone, 0},
    {"refused", kPlain, [](SimFaults& f, uint8_t) { f.codeAnswers = 1; f.answerCode = 34; }, 0, beRequestRefused, 0},
    {"code 147", kPlain, [](SimFaults& f, uint8_t) { f.codeAnswers = 1; f.answerCode = 147; }, 0, beAnswerCode147, 0},
    {"code 215", kPlain, [](SimFaults& f, uint8_t) { f.codeAnswers = 1; f.answerCode = 215; }, 0, beAnswerCode215, 0},
    {"unknown code once", kPlain, [](SimFaults& f, uint8_t) { f.codeAnswers = 1; f.answerCode = 99; }, 2, beNone, 0},
    {"busy twice", kPlain, [](SimFaults& f, uint8_t) { f.busyAnswers = 2; }, 2, beNone, 0},
    {"busy on every attempt", kPlain, [](SimFaults& f, uint8_t) { f.busyAnswers = 3; }, 0, beDeviceBusy, 0},
    {"answer lost after the key advanced", kPlain, [](SimFaults& f, uint8_t) { f.lostAfterAdvance = 1; }, 2, beNone, 1},
    {"bad checksum", kPlain, [](SimFaults& f, uint8_t) { f.badChecksumAnswers = 1; }, 2, beNone, 1},
    {"bad escape", kPlain, [](SimFaults& f, uint8_t) { f.badEscapeAnswers = 1; }, 2, beNone, 1},
    {"length 0", kPlain, [](SimFaults& f, uint8_t key) { f.rawAnswers = 1; f.rawAnswer = RawAnswer({0}, key); }, 2, beNone, 1},
    {"length 255 into a short buffer", kPlain,
     [](SimFaults& f, uint8_t key) { f.rawAnswers = 1; f.rawAnswer = RawAnswer(LongestAnswer(), key); }, 0,
     beBufferTooSmall, 0},
    {"wrong echo", kEchoing, [](SimFaults& f, uint8_t) { f.wrongEchoFrames = 1; }, 2, beNone, 1},
    {"missing echo", kEchoing, [](SimFaults& f, uint8_t) { f.missingEchoFrames = 1; }, 2, beNone, 1},
    {"device left the bus", kPlain, [](SimFaults& f, uint8_t) { f.absent = true; }, 0, beNoAnswer, 0},
};

}  // namespace

TEST(Exchange, AnswerCodesFaultsAndRecovery) {
  for (const ExchangeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TSimBus sim(TwoSlaves());
    ASSERT_TRUE(sim.ConnectSilent(kPlain, kEchoing));
    ASSERT_EQ(sim.Bus.GetDeviceCount(), 2);
    ASSERT_TRUE(sim.Bus.SetCurrentDeviceAddress(c.device));
    const uint8_t key = sim.Bus.GetCurrentDevice()->SessionKey;
    sim.Engine.ChangeFaults(c.device, [&](SimFaults& f) { c.fault(f, key); });
    sim.Engine.ClearRequestLog();
    sim.Clock.Sleeps.clear();

    uint8_t buffer[8] = {};
    EXPECT_EQ(sim.Bus.GetData(kItem, buffer, sizeof buffer, -1), c.result);
    EXPECT_EQ(sim.Bus.GetLastError(), c.error);
    EXPECT_EQ(sim.Requests(c.device, qyl::wire::kSessionAddress), c.sessionReopens);
    if (c.result == 2) {
      EXPECT_EQ(Bytes(buffer, buffer + 2), kValue);
    }
  }
}

TEST(Exchange, RefusalEndsAfterOneAttemptAndBusyWaitsBetweenAttempts) {
  TSimBus sim(TwoSlaves());
  ASSERT_TRUE(sim.ConnectSilent(kPlain, kPlain));
  sim.Engine.ChangeFaults(kPlain, [](SimFaults& f) { f.codeAnswers = 1; f.answerCode = 34; });
  sim.Engine.ClearRequestLog();
  uint8_t buffer[8];
  EXPECT_EQ(sim.Bus.GetData(kItem, buffer, sizeof buffer, -1), 0);
  EXPECT_EQ(sim.Requests(kPlain, kPlain), 1u);

  sim.Engine.ChangeFaults(kPlain, [](SimFaults& f) { f.busyAnswers = 3; });
  sim.Engine.ClearRequestLog();
  sim.Clock.Sleeps.clear();
  EXPECT_EQ(sim.Bus.GetData(kItem, buffer, sizeof buffer, -1), 0);
  EXPECT_EQ(sim.Requests(kPlain, kPlain), 3u);
  EXPECT_EQ(sim.Clock.Sleeps, (std::vector<uint32_t>{500, 100, 500, 100, 500}));  // busy, retry, ...
}

TEST(Exchange, TheLongestAnswerFitsAndIsReadWhole) {
  TSimBus sim(TwoSlaves());
  ASSERT_TRUE(sim.ConnectSilent(kPlain, kPlain));
  const uint8_t key = sim.Bus.GetCurrentDevice()->SessionKey;
  sim.Engine.ChangeFaults(kPlain, [&](SimFaults& f) {
    f.rawAnswers = 1;
    f.rawAnswer = RawAnswer(LongestAnswer(), key);
  });
  uint8_t buffer[300];
  ASSERT_EQ(sim.Bus.GetData(kItem, buffer, sizeof buffer, -1), 252);
  EXPECT_EQ(buffer[251], 0x5A);
  // The device never advanced its key for that answer: the next request reopens the session.
  EXPECT_EQ(sim.Bus.GetData(kItem, buffer, sizeof buffer, -1), 2);
}

TEST(Exchange, RequestsLongerThanAFrameAreRefusedUnsent) {
  TSimBus sim(TwoSlaves());
  ASSERT_TRUE(sim.ConnectSilent(kPlain, kPlain));
  sim.Engine.ClearRequestLog();
  const Bytes data(300, 1);
  EXPECT_EQ(sim.Bus.SetData(kItem, data.data(), static_cast<uint32_t>(data.size()), -1), 0);
  EXPECT_EQ(sim.Bus.GetLastError(), beParameterOutOfRange);
  uint8_t command[260] = {};
  int32_t length = 255;
  EXPECT_FALSE(sim.Bus.SendCommand(3, command, &length, sizeof command));
  EXPECT_EQ(sim.Bus.GetLastError(), beParameterOutOfRange);
  EXPECT_TRUE(sim.Engine.RequestLog().empty());
}

namespace {

// What a device took, in words: the identify, the session opening, the device information and
// other requests.
std::vector<std::string> Described(const std::vector<qyl::sim::SimRequest>& log) {
  std::vector<std::string> words;
  for (const qyl::sim::SimRequest& r : log) {
    if (r.address == qyl::wire::kIdentifyAddress) {
      words.push_back(r.payload.size() == 1 ? "poll" : "identify");
    } else if (r.address == qyl::wire::kSessionAddress) {
      words.push_back("session");
    } else if (r.subCode == qyl::wire::kSysDeviceInfo) {
      words.push_back("device information");
    } else {
      words.push_back("request");
    }
  }
  return words;
}

Bytes Joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Bytes WithChecksum(Bytes answer) {
  answer.push_back(qyl::wire::ChecksumFor(qyl::wire::Sum8(answer.data(), answer.size())));
  return answer;
}

}  // namespace

// A bad escape sequence empties the answer in hand and reading goes on; what follows never makes
// an answer, so the attempt ends as a missing one and the recovery identifies the device first.
// An escape byte after an escape byte only restarts the escape.
TEST(Exchange, ABadEscapeInAnAnswerEndsAsAMissingAnswer) {
  const std::vector<std::string> recovered{"request", "identify", "session", "device information", "request"};
  const Bytes plain = WithChecksum({5, qyl::wire::kAnswerAccepted, 0x12, 0x34});
  struct Case {
    const char* name;
    std::function<void(SimFaults&, uint8_t key)> fault;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"after the length byte", [](SimFaults& f, uint8_t) { f.badEscapeAnswers = 1; }, recovered},
      {"before the checksum",
       [&](SimFaults& f, uint8_t key) {
         f.rawAnswers = 1;
         f.rawAnswer = Joined(Joined(RawAnswer(Bytes(plain.begin(), plain.end() - 1), key), {0xEF, 0x02}),
                              RawAnswer({plain.back()}, key));
       },
       recovered},
      {"an escape byte twice",
       [](SimFaults& f, uint8_t key) {
         // A data byte that scrambles to the escape byte, sent as EF EF 00.
         const uint8_t data = qyl::wire::UnscrambleByte(qyl::wire::kEscapeByte, key);
         const Bytes answer = WithChecksum({5, qyl::wire::kAnswerAccepted, data, 0x34});
         f.rawAnswers = 1;
         f.rawAnswer = Joined(RawAnswer({answer[0], answer[1]}, key), {0xEF});
         f.rawAnswer = Joined(f.rawAnswer, RawAnswer({answer[2], answer[3], answer[4]}, key));
       },
       {"request"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSimBus sim(TwoSlaves());
    ASSERT_TRUE(sim.ConnectSilent(kPlain, kPlain));
    const uint8_t key = sim.Bus.GetCurrentDevice()->SessionKey;
    sim.Engine.ChangeFaults(kPlain, [&](SimFaults& f) { c.fault(f, key); });
    sim.Engine.ClearRequestLog();
    uint8_t buffer[8] = {};
    EXPECT_EQ(sim.Bus.GetData(kItem, buffer, sizeof buffer, -1), 2);
    EXPECT_EQ(Described(sim.Engine.RequestLog()), c.log);
  }
}

// A device busy with a request answers it only after the answer time-out. The recovery waits until
// the line is quiet, so that late answer is not taken for the answer to its identify, and the
// request goes through after it.
TEST(Exchange, AnAnswerAfterItsTimeOutDoesNotSpoilTheRecovery) {
  TSimBus sim(TwoSlaves());
  sim.Bus.SetCharTimeout(500);  // the quiet the recovery waits for, well past the late answer
  ASSERT_TRUE(sim.ConnectSilent(kPlain, kPlain));
  sim.Engine.ChangeFaults(kPlain, [](SimFaults& f) {
    f.lateAnswers = 1;
    f.lateMs = 350;  // the answer time-out is 250 ms
  });
  sim.Engine.ClearRequestLog();
  uint8_t buffer[8] = {};
  EXPECT_EQ(sim.Bus.GetData(kItem, buffer, sizeof buffer, -1), 2);
  EXPECT_EQ(Bytes(buffer, buffer + 2), kValue);
  EXPECT_EQ(Described(sim.Engine.RequestLog()),
            (std::vector<std::string>{"request", "identify", "session", "device information", "request"}));
}
