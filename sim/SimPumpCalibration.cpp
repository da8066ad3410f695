/*
 * Steps each pump through its own calibration, keyed by the pump number in the request's first
 * byte. A start opens the calibration when its result is 0, a quantity is taken only while it is
 * open, and an accepted quantity or an abort closes it. Results come from that pump's knobs, so
 * tests set them before the command.
 */
#include "sim/SimPumpCalibration.h"

namespace qyl::sim {
namespace {

constexpr size_t kRequestLength = 4;
constexpr uint8_t kStart = 0;
constexpr uint8_t kQuantity = 2;
constexpr uint8_t kAbort = 3;
constexpr uint16_t kMaxMillilitri = 6;
// A quantity while the pump is not calibrating.
constexpr uint8_t kNotCalibrating = 1;

SimReply Answer(uint8_t code, uint16_t value = 0) { return Accepted({code, LowByte(value), HighByte(value), 0}); }

// The pump's element of MaxMillilitri, in the store's own element size and byte order (little).
void StoreMaximum(SimItemStore& store, uint8_t pump, uint16_t quantity) {
  const SimItem* item = store.Find(kMaxMillilitri);
  if (!item || pump >= item->elementCount()) return;
  Bytes contents = item->contents;
  const size_t at = size_t{pump} * item->elementSize;
  // Quantity 300 (0x012C) becomes 0x2C, 0x01 and zeros up to the element size.
  for (size_t k = 0; k < item->elementSize; ++k) contents[at + k] = k < 2 ? static_cast<uint8_t>(quantity >> (8 * k)) : 0;
  store.SetContents(kMaxMillilitri, contents);
}

}  // namespace

SimReply SimPumpCalibration::Command(const Bytes& data, SimItemStore& store) {
  if (data.size() != kRequestLength) return Refused();
  // The first command for a pump number creates its entry with default knobs.
  Pump& p = pumps_[data[0]];
  SimPumpCalibrationState& state = p.state;
  switch (data[1]) {
    case kStart:
      // A start with a result other than 0 also ends a calibration already running.
      state.calibrating = p.knobs.startCode == 0;
      return Answer(p.knobs.startCode, p.knobs.minimum);
    case kQuantity: {
      // Tested before the state, so a lost quantity leaves the calibration open and a repeat can
      // succeed.
      if (p.knobs.loseQuantityAnswers > 0) {
        --p.knobs.loseQuantityAnswers;
        return Unanswered();
      }
      if (!state.calibrating) return Answer(kNotCalibrating);
      if (p.knobs.quantityCode != 0) return Answer(p.knobs.quantityCode);
      const uint16_t quantity = qyl::wire::Word(data[2], data[3]);
      state.calibrating = false;
      state.quantity = quantity;
      StoreMaximum(store, data[0], quantity);
      return Answer(0);
    }
    case kAbort:
      state.calibrating = false;
      ++state.aborts;
      return Answer(0);
    default:
      return Refused();
  }
}

SimPumpCalibrationState SimPumpCalibration::State(uint8_t pump) const {
  const auto found = pumps_.find(pump);
  return found == pumps_.end() ? SimPumpCalibrationState{} : found->second.state;
}

}  // namespace qyl::sim
