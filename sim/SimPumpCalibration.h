// Pump calibration of a dosing-pump module, system command 131: a request is pump, operation
// (0 start, 2 quantity, 3 abort), quantity low, high; the answer has four bytes: a result (0
// success) and, for a start, the smallest quantity the module takes, low byte first. An accepted
// quantity ends the calibration and becomes the pump's largest dose (MaxMillilitri).
#pragma once

#include <cstdint>
#include <map>

#include "sim/SimItemStore.h"
#include "sim/SimReply.h"

namespace qyl::sim {

// How one pump answers; a test sets it.
struct SimPumpCalibrationKnobs {
  uint8_t startCode = 0;      // the start's result
  uint16_t minimum = 25;      // the smallest quantity, in ml, the start answers
  uint8_t quantityCode = 0;   // the quantity's result; not 0 leaves the calibration running
  int loseQuantityAnswers = 0;  // the next n quantities are not heard: no answer, nothing changes
};

struct SimPumpCalibrationState {
  bool calibrating = false;
  int quantity = -1;  // the last quantity taken, -1 none
  int aborts = 0;
};

class SimPumpCalibration {
 public:
  // data: the bytes after the sub-code; the accepted quantity lands in the store.
  SimReply Command(const Bytes& data, SimItemStore& store);

  SimPumpCalibrationKnobs& knobs(uint8_t pump) { return pumps_[pump].knobs; }
  SimPumpCalibrationState State(uint8_t pump) const;

 private:
  struct Pump {
    SimPumpCalibrationKnobs knobs;
    SimPumpCalibrationState state;
  };

  std::map<uint8_t, Pump> pumps_;
};

}  // namespace qyl::sim
