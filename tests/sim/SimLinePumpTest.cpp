// The passes of the pty front end, run at chosen times: what the program wrote before a pass is
// heard before the devices judge their time-outs, however late the pass runs.
#include <gtest/gtest.h>

#include "bus/QylBusWire.h"
#include "sim/SimLinePump.h"
#include "sim/SimReceiver.h"
#include "tests/sim/SimTestSupport.h"

namespace qyl::sim {
namespace {

using namespace std::chrono_literals;

SimInstallation MainUnitAlone() {
  SimInstallation installation;
  SimDevice main = test::PlainDevice(0, 0x0102);
  main.model = 256;
  main.mainUnit = true;
  installation.devices.push_back(main);
  return installation;
}

// The frame to the guest in the bytes the program was handed; none when they hold no whole frame.
std::optional<RequestFrame> FrameIn(const Bytes& line) {
  std::bitset<256> addresses;
  addresses.set(qyl::wire::kIdentifyAddress);
  RequestReceiver receiver(addresses);
  std::optional<RequestFrame> frame;
  for (uint8_t byte : line) {
    if (auto result = receiver.Push(byte); result.frame) frame = result.frame;
  }
  return frame;
}

// The program answers the enumeration broadcast at once, but the pass that hands the answer to the
// main unit runs only after its answer time-out: the answer still came in time, so the main unit
// goes on with the identify instead of offering the address again.
TEST(SimLinePump, AnAnswerWaitingForALatePassIsHeardInTime) {
  for (const bool paced : {false, true}) {
    SCOPED_TRACE(paced ? "paced" : "unpaced");
    test::Line line(MainUnitAlone());
    SimLinePump pump(line.engine(), paced);
    auto at = SimLinePump::Clock::time_point{} + 1h;
    Bytes toProgram = pump.Pass(at);
    at += 1s;  // every paced byte has had its line time
    const Bytes rest = pump.Pass(at);
    toProgram.insert(toProgram.end(), rest.begin(), rest.end());
    ASSERT_TRUE(FrameIn(toProgram).has_value());
    ASSERT_EQ(line.engine().MasterState().phase, MasterPhase::kAwaitEnumeration);

    const Bytes answer = EncodeAnswer(qyl::wire::kAnswerAccepted, {0x18, 0}).line;
    pump.Heard(answer.data(), answer.size(), 0, at);
    line.clock().Advance(line.engine().MasterSettings().answerTimeoutMs + 50);
    toProgram = pump.Pass(at);
    at += 1s;
    const Bytes identify = pump.Pass(at);
    toProgram.insert(toProgram.end(), identify.begin(), identify.end());

    EXPECT_EQ(line.engine().MasterState().phase, MasterPhase::kAwaitPresence);
    EXPECT_EQ(FrameIn(toProgram).value_or(RequestFrame{}).payload, (Bytes{230, 0x5A, 0x3C}));
  }
}

}  // namespace
}  // namespace qyl::sim
