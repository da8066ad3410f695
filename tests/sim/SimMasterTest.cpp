// The main unit as bus master: the join conversation with a guest PC, the device list and the
// hand-back.
#include <gtest/gtest.h>

#include "bus/QylBusWire.h"
#include "sim/SimReceiver.h"
#include "tests/sim/SimTestSupport.h"

namespace qyl::sim {
namespace {

// The address offered in each broadcast and the one the guest listens on once it has joined; no
// device of the installation uses it.
constexpr uint8_t kGuest = 230;
// Travels low byte first, so the frames below carry it as 0x5A, 0x3C.
constexpr uint16_t kGuestSerial = 0x3C5A;
constexpr uint16_t kMainSerial = 0x0102;

SimInstallation MainAndTwoSlaves() {
  SimInstallation installation;
  SimDevice main = test::PlainDevice(0, kMainSerial);
  main.model = 256;
  main.mainUnit = true;
  installation.devices.push_back(main);
  installation.devices.push_back(test::PlainDevice(1, 0x1111));
  installation.devices.push_back(test::PlainDevice(2, 0x2222));
  return installation;
}

// The PC's side as a guest: reads the master's frames and answers them.
class SimMasterTest : public ::testing::Test {
 protected:
  // The receiver hears the two plain addresses and 230 as its own, so one receiver follows the
  // conversation from the broadcast to the grant.
  SimMasterTest() : line_(MainAndTwoSlaves()), receiver_(PlainAddresses()) { receiver_.SetOwnAddress(kGuest); }

  static std::bitset<256> PlainAddresses() {
    std::bitset<256> addresses;
    addresses.set(250);
    addresses.set(251);
    return addresses;
  }

  // The one frame the master sent in out.
  RequestFrame Frame(const Bytes& out) {
    // Kept because Answer echoes this frame before a scrambled answer when guestEchoes_ is set.
    lastFrame_ = out;
    // The key is handed over anew for each frame, since Answer and the tests change key_ between
    // frames.
    receiver_.SetKey(key_);
    std::optional<RequestFrame> frame;
    for (uint8_t byte : out) {
      if (auto result = receiver_.Push(byte); result.frame) frame = result.frame;
    }
    EXPECT_TRUE(frame.has_value());
    // The failed expectation above does not stop the test, so an empty frame stands in; a later
    // payload.at() then throws instead of reading past the end.
    return frame.value_or(RequestFrame{});
  }

  // Answers the last frame; a guest with echo on first echoes the scrambled frames to it.
  Bytes Answer(const Bytes& data, bool scrambled) {
    // The answer is encoded with the current key and only then does key_ move on by its checksum.
    // The master's next frame is read with the moved key, so swapping the two steps would break
    // every scrambled exchange after this one.
    const EncodedAnswer answer = EncodeAnswer(100, data, scrambled ? std::optional<uint8_t>(key_) : std::nullopt);
    if (scrambled) key_ = qyl::wire::AdvanceSessionKey(key_, answer.checksum);
    // The echo leaves out the first byte of the frame and goes ahead of the answer. What the
    // master sends on the echo alone is dropped, so its next frame has to come out of the Send
    // below.
    if (scrambled && guestEchoes_ && !lastFrame_.empty()) line_.Send(Bytes(lastFrame_.begin() + 1, lastFrame_.end()));
    return line_.Send(answer.line);
  }

  // Answers the whole conversation as a guest, up to the grant.
  void JoinAsGuest() {
    // Each Answer returns the bytes of the master's next frame, so the calls must keep this order:
    // broadcast, identify, session, device info, grant.
    Frame(line_.Advance(0));
    Frame(Answer({0x18, 0}, false));
    const RequestFrame session = Frame(Answer({0x18}, false));
    // This answer is still plain, but the frame it brings back is already scrambled. The key
    // therefore has to be derived from the session frame's second byte before infoLine is read.
    const Bytes infoLine = Answer({}, false);
    key_ = qyl::wire::DeriveSessionKey(session.payload.at(1), kGuestSerial);
    Frame(infoLine);
    const Bytes grantLine = Answer({4, 0, 1, 2, 3, 4}, true);
    if (grantLine.empty()) return;  // a master that never grants
    Frame(grantLine);
    Answer({}, true);
  }

  test::Line line_;
  RequestReceiver receiver_;
  uint8_t key_ = 0;
  bool guestEchoes_ = false;
  Bytes lastFrame_;
};

TEST_F(SimMasterTest, TakesAGuestInAndGrantsItTheBus) {
  const RequestFrame broadcast = Frame(line_.Advance(0));
  EXPECT_EQ(broadcast.address, 251);
  EXPECT_EQ(broadcast.payload, (Bytes{251, kGuest, 0x5A, 0x3C}));
  // The second byte of this answer may vary: 0x77 here and 0 in JoinAsGuest both lead to the
  // identify.
  const RequestFrame identify = Frame(Answer({0x18, 0x77}, false));
  EXPECT_EQ(identify.payload, (Bytes{kGuest, 0x5A, 0x3C}));
  const Bytes sessionLine = Answer({0x18}, false);
  const RequestFrame session = Frame(sessionLine);
  ASSERT_EQ(session.address, 250);
  ASSERT_EQ(session.payload.size(), 2u);
  EXPECT_EQ(session.payload[0], kGuest);

  const Bytes infoLine = Answer({}, false);
  key_ = qyl::wire::DeriveSessionKey(session.payload[1], kGuestSerial);
  EXPECT_EQ(Frame(infoLine).payload, (Bytes{0x00, qyl::wire::kSysDeviceInfo}));
  const RequestFrame grant = Frame(Answer({4, 0, 1, 2, 3, 4}, true));
  // The last three bytes name the main unit: address 0, then serial 0x0102 low byte first.
  EXPECT_EQ(grant.payload, (Bytes{0x00, qyl::wire::kSysBusGrant, 0, 0x02, 0x01}));
  // Sending the grant is not enough; the bus changes hands only when the guest has answered it.
  EXPECT_FALSE(line_.engine().MasterState().granted);
  EXPECT_TRUE(Answer({}, true).empty());

  const SimMasterState state = line_.engine().MasterState();
  EXPECT_TRUE(state.granted);
  EXPECT_EQ(state.phase, MasterPhase::kSlave);
  EXPECT_EQ(state.guestIdentity, (Bytes{4, 0, 1, 2, 3, 4}));
  EXPECT_EQ(line_.engine().MsUntilNextDue(), std::nullopt);  // no more broadcasts

  // The PC now holds the bus: it asks the list a page at a time and hands the bus back.
  SimMasterSettings settings = line_.engine().MasterSettings();
  // With one entry a page, page 0 holds the slave at address 1 and page 1 the one at address 2.
  // The page number is the last request byte, and each entry is an address followed by the serial,
  // low byte first.
  settings.listPageSize = 1;
  line_.engine().SetMasterSettings(settings);
  uint8_t key = line_.OpenSession(0, kMainSerial);
  EXPECT_EQ(line_.Request(0, {0x00, 14, kGuest, 0x5A, 0x3C, 0}, key).data(), (Bytes{2, 1, 0x11, 0x11}));
  EXPECT_EQ(line_.Request(0, {0x00, 14, kGuest, 0x5A, 0x3C, 1}, key).data(), (Bytes{2, 2, 0x22, 0x22}));
  settings.listWithoutEntries = true;
  line_.engine().SetMasterSettings(settings);
  EXPECT_EQ(line_.Request(0, {0x00, 14, kGuest, 0x5A, 0x3C, 1}, key).data(), (Bytes{2}));
  uint8_t slaveKey = line_.OpenSession(1, 0x1111);
  EXPECT_EQ(line_.Request(1, {0x00, 14, kGuest, 0x5A, 0x3C, 0}, slaveKey).code(), 34);  // not a master

  // After the hand-back the main unit offers the address again at once.
  EXPECT_EQ(line_.Request(0, {0x00, qyl::wire::kSysBusGrant, kGuest, 0x5A, 0x3C}, key).code(), 100);
  EXPECT_FALSE(line_.engine().MasterState().granted);
  EXPECT_EQ(line_.engine().MasterState().phase, MasterPhase::kAwaitEnumeration);
  // One broadcast started the test and one follows the hand-back; the clock has not moved in
  // between.
  EXPECT_EQ(line_.engine().MasterState().broadcasts, 2u);
}

TEST_F(SimMasterTest, AStoreThatAsksForARejoinMakesTheMainUnitMasterAgain) {
  SimMasterSettings settings = line_.engine().MasterSettings();
  settings.rejoinAfterStore = true;
  line_.engine().SetMasterSettings(settings);
  JoinAsGuest();
  ASSERT_TRUE(line_.engine().MasterState().granted);
  uint8_t key = line_.OpenSession(0, kMainSerial);
  EXPECT_EQ(line_.Request(0, {0x00, qyl::wire::kSysStoreChanges, qyl::wire::kStoreChangesGuard}, key).data(),
            (Bytes{0x02}));
  EXPECT_FALSE(line_.engine().MasterState().granted);
  // The second broadcast comes without any advance of the clock, as after a hand-back.
  EXPECT_EQ(line_.engine().MasterState().broadcasts, 2u);
  // Other devices never ask for a rejoin.
  uint8_t slaveKey = line_.OpenSession(1, 0x1111);
  EXPECT_EQ(line_.Request(1, {0x00, qyl::wire::kSysStoreChanges, qyl::wire::kStoreChangesGuard}, slaveKey).data(),
            (Bytes{0x00}));
}

TEST_F(SimMasterTest, SkipsTheEchoOfAGuestThatEchoes) {
  SimMasterSettings settings = line_.engine().MasterSettings();
  settings.expectGuestEcho = true;
  line_.engine().SetMasterSettings(settings);
  // Both sides must agree: the setting makes the master expect echoes, this flag makes Answer send
  // them. In JoinAsGuest that concerns the answers to the device info and to the grant, the two
  // scrambled ones.
  guestEchoes_ = true;
  JoinAsGuest();
  EXPECT_TRUE(line_.engine().MasterState().granted);
}

TEST_F(SimMasterTest, OffersTheAddressAgainWhenTheGuestFails) {
  Frame(line_.Advance(0));
  EXPECT_EQ(line_.engine().MasterState().phase, MasterPhase::kAwaitEnumeration);
  EXPECT_TRUE(line_.Advance(100).empty());  // answer timeout
  EXPECT_EQ(line_.engine().MasterState().phase, MasterPhase::kWaiting);
  // The pause after a failure lasts 50 ms: nothing is sent after 49, and the second broadcast
  // follows one millisecond later.
  EXPECT_FALSE(line_.Advance(49).size());
  Frame(line_.Advance(1));
  EXPECT_EQ(line_.engine().MasterState().broadcasts, 2u);
  // A refusal ends the conversation too.
  EXPECT_TRUE(line_.Send(EncodeAnswer(34, {}).line).empty());
  EXPECT_EQ(line_.engine().MasterState().phase, MasterPhase::kWaiting);
}

TEST_F(SimMasterTest, KnobsForAMasterThatNeverGrantsOrStaysSilent) {
  SimMasterSettings settings = line_.engine().MasterSettings();
  settings.neverGrants = true;
  line_.engine().SetMasterSettings(settings);
  // Returns early at the empty grant line. The guest's identity is kept all the same, as it came
  // with the answer before.
  JoinAsGuest();
  EXPECT_EQ(line_.engine().MasterState().guestIdentity, (Bytes{4, 0, 1, 2, 3, 4}));
  EXPECT_EQ(line_.engine().MasterState().phase, MasterPhase::kWaiting);
  EXPECT_FALSE(line_.engine().MasterState().granted);

  settings.silent = true;
  line_.engine().SetMasterSettings(settings);
  EXPECT_TRUE(line_.Advance(1000).empty());
  EXPECT_EQ(line_.engine().MasterState().phase, MasterPhase::kSlave);
}

TEST_F(SimMasterTest, AMainUnitThatLeavesTheBusMastersAgainWhenItComesBack) {
  line_.engine().ChangeFaults(0, [](SimFaults& f) { f.absent = true; });
  // The unit is absent before its first broadcast, so even a long wait brings nothing; once back,
  // it broadcasts without further delay.
  EXPECT_TRUE(line_.Advance(1000).empty());
  line_.engine().ChangeFaults(0, [](SimFaults& f) { f.absent = false; });
  EXPECT_EQ(Frame(line_.Advance(0)).payload.at(0), 251);
}

}  // namespace
}  // namespace qyl::sim
