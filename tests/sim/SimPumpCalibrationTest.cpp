// A dosing-pump module's pump calibration (command 131) as the module answers it: start with the
// smallest quantity, quantity that becomes the pump's largest dose, refusals, unheard quantities
// and the abort.
#include <gtest/gtest.h>

#include "sim/SimPumpCalibration.h"

namespace qyl::sim {
namespace {

constexpr uint16_t kMaxMillilitri = 6;

SimDevice PumpModule() {
  SimDevice device;
  device.model = 259;
  // Four pumps with two bytes each, low byte first, all starting at a largest dose of 100.
  device.items.push_back(MakeItem(kMaxMillilitri, ItemKind::kVector, 4, 1, 2, {100, 0, 100, 0, 100, 0, 100, 0}));
  return device;
}

TEST(SimPumpCalibration, AnsweredQuantityBecomesThePumpsLargestDose) {
  const SimDevice device = PumpModule();
  SimItemStore store(device);
  SimPumpCalibration pumps;
  // The start answer carries this minimum low byte first, as 0x23, 0x01.
  pumps.knobs(1) = {.minimum = 0x123};
  struct Step {
    Bytes request;
    Bytes answer;
    bool calibrating;  // afterwards
  };
  // The steps share one state, so their order matters: the same kind of quantity request fails
  // before the start and succeeds after it. 0x2C, 0x01 is 0x012C = 300.
  const Step steps[] = {
      {{1, 2, 10, 0}, {1, 0, 0, 0}, false},  // no quantity before a start
      {{1, 0, 0, 0}, {0, 0x23, 0x01, 0}, true},
      {{1, 2, 0x2C, 0x01}, {0, 0, 0, 0}, false},  // 300 ml
  };
  for (const Step& step : steps) {
    const SimReply reply = pumps.Command(step.request, store);
    EXPECT_EQ(reply.data, step.answer) << int{step.request[1]};
    EXPECT_EQ(pumps.State(1).calibrating, step.calibrating) << int{step.request[1]};
  }
  EXPECT_EQ(pumps.State(1).quantity, 300);
  EXPECT_EQ(store.Find(kMaxMillilitri)->contents, (Bytes{100, 0, 0x2C, 0x01, 100, 0, 100, 0}));
  // A request that is too short or has an unknown second byte is refused through the answer code,
  // unlike the quantity before a start, which is refused in the first data byte.
  EXPECT_EQ(pumps.Command({1, 0}, store).code, qyl::wire::kAnswerRefused);
  EXPECT_EQ(pumps.Command({1, 7, 0, 0}, store).code, qyl::wire::kAnswerRefused);
}

TEST(SimPumpCalibration, RefusalsUnheardQuantitiesAndTheAbort) {
  const SimDevice device = PumpModule();
  SimItemStore store(device);
  SimPumpCalibration pumps;
  pumps.knobs(0) = {.startCode = 0xFB};
  EXPECT_EQ(pumps.Command({0, 0, 0, 0}, store).data[0], 0xFB);
  EXPECT_FALSE(pumps.State(0).calibrating);

  // Assigning the whole value also puts startCode back to its default, so the next start succeeds.
  // Only one quantity goes unanswered; the repeat gets code 4 and leaves the calibration open
  // until the abort.
  pumps.knobs(0) = {.quantityCode = 4, .loseQuantityAnswers = 1};
  EXPECT_EQ(pumps.Command({0, 0, 0, 0}, store).data[0], 0);
  EXPECT_TRUE(pumps.Command({0, 2, 50, 0}, store).unanswered);
  EXPECT_EQ(pumps.Command({0, 2, 50, 0}, store).data[0], 4);
  EXPECT_TRUE(pumps.State(0).calibrating);
  EXPECT_EQ(pumps.Command({0, 3, 0, 0}, store).data[0], 0);
  EXPECT_FALSE(pumps.State(0).calibrating);
  EXPECT_EQ(pumps.State(0).aborts, 1);
  EXPECT_EQ(pumps.State(0).quantity, -1);
  // Neither the lost nor the refused quantity reached the store.
  EXPECT_EQ(store.Find(kMaxMillilitri)->contents[0], 100);
}

}  // namespace
}  // namespace qyl::sim
