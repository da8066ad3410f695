// Each fault knob of a device, seen from the PC's side of the line.
#include <gtest/gtest.h>

#include "bus/QylBusWire.h"
#include "tests/sim/SimTestSupport.h"

namespace qyl::sim {
namespace {

using Status = AnswerDecoder::Status;
using test::Decode;

// Keeps the PC's side of a session with one echoing device. AnswerLine() sends a request and
// splits the echo from the answer without touching key_; Ask() decodes the answer as well and
// moves key_ on. A test that goes through ReadLine() must therefore deal with the key itself.
class SimFaultTest : public ::testing::Test {
 protected:
  SimFaultTest() : line_(Installation()) { key_ = line_.OpenSession(5, 0x1234); }

  static SimInstallation Installation() {
    SimDevice device = test::PlainDevice(5, 0x1234);
    device.echo = true;
    device.items.push_back(MakeItem(0x21, ItemKind::kScalar, 1, 1, 2, {0x07, 0x08}));
    device.memorySpaces[1] = Bytes(4, 0);
    SimInstallation installation;
    installation.devices.push_back(device);
    return installation;
  }

  // The change is applied to the faults already set, so knobs from an earlier call stay as they
  // are.
  void Inject(const std::function<void(SimFaults&)>& change) { line_.engine().ChangeFaults(5, change); }
  // A request's answer as the line carries it, echo stripped.
  Bytes AnswerLine(const Bytes& payload) {
    const Bytes request = EncodeRequest(5, payload, key_);
    const Bytes out = line_.Send(request);
    // Cuts by length and not by content, so an altered echo can still be compared with
    // expectedEcho_. The minimum covers a reply that is shorter than the echo or empty.
    echo_ = Bytes(out.begin(), out.begin() + static_cast<long>(std::min(out.size(), request.size() - 1)));
    expectedEcho_ = Bytes(request.begin() + 1, request.end());
    return Bytes(out.begin() + static_cast<long>(echo_.size()), out.end());
  }
  // The read of item 0x21.
  Bytes ReadLine() { return AnswerLine({0x10, 0x21}); }
  AnswerDecoder Ask(const Bytes& payload) {
    AnswerDecoder answer = Decode(AnswerLine(payload), key_);
    // The key moves on after a complete answer and stays put otherwise, which matches a device
    // whose answer was lost before its own key moved.
    if (answer.status() == Status::kComplete) key_ = qyl::wire::AdvanceSessionKey(key_, answer.checksum());
    return answer;
  }
  AnswerDecoder Read() { return Ask({0x10, 0x21}); }

  test::Line line_;
  uint8_t key_ = 0;
  Bytes echo_;
  Bytes expectedEcho_;
};

TEST_F(SimFaultTest, AnswerCodesCountDownThenTheDeviceAnswersNormally) {
  // Busy answers are scrambled and move the key like others do, so the session is still in step
  // when the count reaches zero.
  Inject([](SimFaults& f) { f.busyAnswers = 2; });
  EXPECT_EQ(Read().code(), qyl::wire::kAnswerBusy);
  EXPECT_EQ(Read().code(), qyl::wire::kAnswerBusy);
  EXPECT_EQ(Read().code(), 100);
  for (uint8_t code : {uint8_t{34}, uint8_t{147}, uint8_t{215}}) {
    Inject([code](SimFaults& f) {
      f.codeAnswers = 1;
      f.answerCode = code;
    });
    const AnswerDecoder answer = Read();
    EXPECT_EQ(answer.code(), code);
    EXPECT_TRUE(answer.data().empty());
  }
  EXPECT_EQ(Read().data(), (Bytes{7, 8}));
}

TEST_F(SimFaultTest, RefusedWritesOfAnItemOrAMemorySpaceAreNotCarriedOut) {
  // Both targets share one skip: the first matching write goes through, and then the writes to the
  // item and to the memory space are refused.
  Inject([](SimFaults& f) {
    f.refuseWriteItem = 0x21;
    f.refuseWriteSpace = 1;
    f.refuseWriteSkip = 1;
    f.answerCode = 215;
  });
  EXPECT_EQ(Ask({0x18, 0x21, 1, 2}).code(), 100);  // the one let through
  EXPECT_EQ(Ask({0x18, 0x21, 3, 4}).code(), 215);
  EXPECT_EQ(Ask({0x1C, 1, 2, 0, 0, 0, 0, 5, 6}).code(), 215);
  // The values are from the write let through; 3 4 never reached the item.
  EXPECT_EQ(Read().data(), (Bytes{1, 2}));  // reads are answered
  EXPECT_EQ(line_.engine().Memory(5, 1), Bytes(4, 0));
  // Space 2 does not exist, so the ordinary 34 shows that the fault left this write alone.
  EXPECT_EQ(Ask({0x1C, 2, 2, 0, 0, 0, 0, 5, 6}).code(), 34);  // another space: answered as ever
}

TEST_F(SimFaultTest, LostAnswersAndADeviceThatLeavesTheBus) {
  Inject([](SimFaults& f) { f.loseAnswers = 1; });
  EXPECT_TRUE(ReadLine().empty());
  // The device did take the request, so it is logged, with a marker in place of an answer code.
  EXPECT_EQ(line_.engine().RequestLog().back().answerCode, kNoAnswer);
  EXPECT_EQ(Read().code(), 100);  // the key did not move with the lost answer

  Inject([](SimFaults& f) { f.absent = true; });
  EXPECT_TRUE(ReadLine().empty());
  // An absent device does not even echo.
  EXPECT_TRUE(echo_.empty());
  Inject([](SimFaults& f) { f.absent = false; });
  EXPECT_EQ(Read().code(), 100);

  const uint32_t taken = line_.engine().DeviceState(5).requests;
  // With N requests taken so far, request N + 1 is still answered and everything from N + 2 on is
  // lost. This knob is a threshold and does not count down.
  Inject([taken](SimFaults& f) { f.loseFromRequest = static_cast<int>(taken) + 2; });
  EXPECT_EQ(Read().code(), 100);
  EXPECT_TRUE(ReadLine().empty());
  EXPECT_TRUE(ReadLine().empty());
}

TEST_F(SimFaultTest, AnswerLostAfterTheKeyAdvancedLeavesTheSidesOutOfStep) {
  const uint8_t before = line_.engine().DeviceState(5).sessionKey;
  Inject([](SimFaults& f) { f.lostAfterAdvance = 1; });
  EXPECT_TRUE(ReadLine().empty());
  EXPECT_NE(line_.engine().DeviceState(5).sessionKey, before);
  EXPECT_TRUE(ReadLine().empty());  // the old key no longer passes the device's checksum
  // Opening a session does not depend on the old key, so it brings the sides together again.
  key_ = line_.OpenSession(5, 0x1234, 0x42);
  EXPECT_EQ(Read().code(), 100);
}

TEST_F(SimFaultTest, CorruptedAnswersFailTheChecksOfTheReader) {
  Inject([](SimFaults& f) { f.badChecksumAnswers = 1; });
  EXPECT_EQ(Decode(ReadLine(), key_).status(), Status::kBadChecksum);
  // The damaged answer did not move key_, so a new session is opened before the next fault is
  // tried.
  key_ = line_.OpenSession(5, 0x1234);
  Inject([](SimFaults& f) { f.badEscapeAnswers = 1; });
  EXPECT_EQ(Decode(ReadLine(), key_).status(), Status::kBadEscape);
  key_ = line_.OpenSession(5, 0x1234);
  // Two raw answers for the two reads below. 00 + 64 + 9C is 100, so the checksum holds and the
  // length of 0 is the one thing wrong. The bytes go out unscrambled, hence the decoding without a
  // key.
  Inject([](SimFaults& f) {
    f.rawAnswers = 2;
    f.rawAnswer = {0x00, 0x64, 0x9C};
  });
  EXPECT_EQ(ReadLine(), (Bytes{0x00, 0x64, 0x9C}));
  EXPECT_EQ(Decode(ReadLine()).status(), Status::kBadLength);
}

TEST_F(SimFaultTest, EchoFaults) {
  Read();
  EXPECT_EQ(echo_, expectedEcho_);
  Inject([](SimFaults& f) { f.wrongEchoFrames = 1; });
  Read();
  ASSERT_FALSE(echo_.empty());
  EXPECT_NE(echo_[0], expectedEcho_[0]);
  // Just the first echoed byte is altered; the rest and the answer are intact.
  EXPECT_EQ(Bytes(echo_.begin() + 1, echo_.end()), Bytes(expectedEcho_.begin() + 1, expectedEcho_.end()));
  Inject([](SimFaults& f) { f.missingEchoFrames = 1; });
  // Sent directly because AnswerLine() would take the start of the answer for the missing echo.
  const Bytes request = EncodeRequest(5, {0x10, 0x21}, key_);
  EXPECT_EQ(Decode(line_.Send(request), key_).data(), (Bytes{7, 8}));  // the answer alone
}

// Busy with its late answer, the device hears nothing else until the answer is out.
TEST_F(SimFaultTest, LateAnswersWaitForTheClock) {
  Inject([](SimFaults& f) {
    f.lateAnswers = 1;
    f.lateMs = 40;
  });
  EXPECT_TRUE(ReadLine().empty());
  // The answer is held back for the full 40 ms: 39 bring nothing and one more lets it out.
  EXPECT_EQ(line_.engine().MsUntilNextDue(), 40u);
  EXPECT_TRUE(line_.Advance(39).empty());
  const size_t heard = line_.engine().RequestLog().size();
  EXPECT_TRUE(line_.Send(EncodeRequest(qyl::wire::kIdentifyAddress, {5, 0x34, 0x12})).empty());
  // The request is not put in a queue either: it leaves no log entry and has to be sent again once
  // the late answer is out.
  EXPECT_EQ(line_.engine().RequestLog().size(), heard);
  EXPECT_EQ(Decode(line_.Advance(1), key_).data(), (Bytes{7, 8}));
  EXPECT_EQ(Decode(line_.Send(EncodeRequest(qyl::wire::kIdentifyAddress, {5, 0x34, 0x12}))).code(), 100);
}

}  // namespace
}  // namespace qyl::sim
