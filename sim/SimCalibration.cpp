/*
 * Plays the probe's side of a calibration as a small state machine kept per probe number. A start
 * resets the step and the collected values, each accepted step stores a value and announces the
 * next reference, and a finish or reset ends the run. The knobs steer the answers without changing
 * the recorded state themselves.
 */
#include "sim/SimCalibration.h"

namespace qyl::sim {
namespace {

constexpr size_t kRequestLength = 4;
constexpr uint8_t kStart = 0;
constexpr uint8_t kStep = 1;
constexpr uint8_t kFinish = 2;
constexpr uint8_t kReset = 4;
// A step or finish while the probe is not calibrating.
constexpr uint8_t kNotCalibrating = 1;

SimReply Answer(uint8_t code, int16_t reference = 0) {
  const auto raw = static_cast<uint16_t>(reference);
  return Accepted({code, LowByte(raw), HighByte(raw), 0});
}

int16_t ReferenceOf(const SimCalibrationKnobs& knobs, int step) {
  return step >= 1 && static_cast<size_t>(step) <= knobs.references.size() ? knobs.references[step - 1] : 0;
}

}  // namespace

SimReply SimCalibration::Command(const Bytes& data) {
  if (data.size() != kRequestLength) return Refused();
  Probe& p = probes_[data[0]];
  SimCalibrationState& state = p.state;
  switch (data[1]) {
    case kStart:
      // A zero or negative step count starts nothing, yet its raw byte is still answered: -1
      // travels as 255.
      state.calibrating = p.knobs.steps > 0;
      state.step = state.calibrating ? 1 : 0;
      state.values.clear();
      p.refused = false;
      return Answer(static_cast<uint8_t>(p.knobs.steps), ReferenceOf(p.knobs, 1));
    case kStep: {
      // After the last accepted value step is steps + 1, so a further value is turned away until a
      // new start.
      if (!state.calibrating || state.step > p.knobs.steps) return Answer(kNotCalibrating);
      // The refusal leaves step unchanged and happens once per start, so sending the same step
      // again succeeds.
      if (state.step == p.knobs.refuseStep && !p.refused) {
        p.refused = true;
        return Answer(p.knobs.refuseCode, ReferenceOf(p.knobs, state.step));
      }
      state.values.push_back(static_cast<int16_t>(qyl::wire::Word(data[2], data[3])));
      ++state.step;
      // Uses the step already advanced, so the answer to value 1 carries the reference for step 2.
      return Answer(0, ReferenceOf(p.knobs, state.step));
    }
    case kFinish:
      if (!state.calibrating) return Answer(kNotCalibrating);
      state.calibrating = false;
      return Answer(p.knobs.finishCode);
    case kReset:
      state.calibrating = false;
      ++state.resets;
      return Answer(p.knobs.resetCode);
    default:
      return Refused();
  }
}

SimCalibrationState SimCalibration::State(uint8_t probe) const {
  const auto found = probes_.find(probe);
  return found == probes_.end() ? SimCalibrationState{} : found->second.state;
}

}  // namespace qyl::sim
