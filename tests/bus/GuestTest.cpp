// The PC as a guest of a bus master that the test scripts frame by frame on the raw line.
#include <gtest/gtest.h>

#include <future>

#include "tests/bus/SimBus.h"
#include "sim/SimWire.h"

using qyl::sim::AnswerDecoder;
using qyl::sim::Bytes;
using qyl::sim::EncodeRequest;

namespace {

constexpr uint8_t kOffered = 17;
constexpr uint16_t kSerial = 0x1234;

struct TScriptedMaster {
  explicit TScriptedMaster(qyl::sim::SimEngine& engine) : Engine(engine) {}

  // Writes a frame and reads the guest's answer; nullopt when none comes.
  std::optional<AnswerDecoder> Ask(const Bytes& line, std::optional<uint8_t> key = {},
                                   std::chrono::milliseconds wait = std::chrono::milliseconds(2000)) {
    Engine.TakeRawInput();
    Engine.WriteRaw(line);
    AnswerDecoder answer(key);
    Bytes heard;
    Engine.WaitUntil(
        [&] {
          const Bytes more = Engine.TakeRawInput();
          heard.insert(heard.end(), more.begin(), more.end());
          answer = AnswerDecoder(key);
          answer.PushAll(heard);
          return answer.status() != AnswerDecoder::Status::kNeedMore;
        },
        wait);
    if (answer.status() != AnswerDecoder::Status::kComplete) return std::nullopt;
    return answer;
  }

  qyl::sim::SimEngine& Engine;
};

qyl::sim::SimInstallation SilentLine() {
  qyl::sim::SimInstallation installation;
  installation.master.silent = true;
  return installation;
}

}  // namespace

TEST(Guest, AnswersAScriptedMasterAndFailsWhenNeverGranted) {
  TSimBus sim(SilentLine());
  TDeviceProperties identity{};
  identity.Client = 4;
  identity.Model = 0x0102;
  identity.VersionLo = 7;
  identity.VersionHi = 3;
  identity.HardwareCode = 9;
  sim.Bus.SetHostProperties(&identity);
  sim.Bus.SetConnectionTimeout(1500);
  auto joined = std::async(std::launch::async, [&] { return sim.Bus.ConnectToBus(); });
  TScriptedMaster master(sim.Engine);
  const auto quiet = std::chrono::milliseconds(150);

  // Nothing but the enumeration broadcast is answered before an address was taken.
  EXPECT_FALSE(master.Ask(EncodeRequest(251, {kOffered, 0x34, 0x12}), {}, quiet));
  auto enumeration = master.Ask(EncodeRequest(251, {251, kOffered, 0x34, 0x12}));
  ASSERT_TRUE(enumeration);
  EXPECT_EQ(enumeration->code(), 100);
  ASSERT_EQ(enumeration->data().size(), 2u);
  EXPECT_EQ(enumeration->data()[0], 0x18);

  // A start byte inside a frame starts a new one; a poll without the serial code gets nothing.
  Bytes restarted{0xF0, 0xFB, 0x06};
  const Bytes identify = EncodeRequest(251, {kOffered, 0x34, 0x12});
  restarted.insert(restarted.end(), identify.begin(), identify.end());
  auto presence = master.Ask(restarted);
  ASSERT_TRUE(presence);
  EXPECT_EQ(presence->data(), Bytes{0x18});
  EXPECT_FALSE(master.Ask(EncodeRequest(251, {kOffered}), {}, quiet));

  auto ack = master.Ask(EncodeRequest(250, {kOffered, 0x3C}));
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->code(), 100);
  uint8_t key = qyl::wire::DeriveSessionKey(0x3C, kSerial);
  presence = master.Ask(identify);
  ASSERT_TRUE(presence);
  EXPECT_EQ(presence->data(), Bytes{0x19});  // session open

  auto info = master.Ask(EncodeRequest(kOffered, {0, 1}, key), key);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->data(), (Bytes{4, 0x02, 0x01, 7, 9, 3}));
  key = qyl::wire::AdvanceSessionKey(key, info->checksum());

  EXPECT_FALSE(master.Ask(EncodeRequest(9, {0, 1}, key), key, quiet));  // another device's frame
  auto refusal = master.Ask(EncodeRequest(kOffered, {0x10, 0x21}, key), key);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->code(), 34);
  key = qyl::wire::AdvanceSessionKey(key, refusal->checksum());

  EXPECT_FALSE(joined.get());  // heard a master that never granted the bus
  EXPECT_FALSE(sim.Bus.GetBusConnected());
  EXPECT_FALSE(sim.Bus.IsPortOpen());
}
