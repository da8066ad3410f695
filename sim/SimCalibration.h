// Probe calibration of a sensor module, system command 131: the module leads the procedure. A
// request is probe, operation, value low, value high; the answer has the same four bytes: a code
// (the step count for a start) and a raw reference value, low byte first.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "sim/SimReply.h"

namespace qyl::sim {

// How one probe answers; a test sets it.
struct SimCalibrationKnobs {
  int8_t steps = 2;                 // the start answer's step count, signed
  std::vector<int16_t> references{};  // the reference of step k at index k - 1; 0 past the end
  int refuseStep = 0;               // the first value of this step (from 1) is refused; 0 none
  uint8_t refuseCode = 5;
  uint8_t finishCode = 0;
  uint8_t resetCode = 0;
};

struct SimCalibrationState {
  bool calibrating = false;
  int step = 0;                 // the step the probe waits for, from 1
  std::vector<int16_t> values;  // the raw values it accepted, one a step
  int resets = 0;
};

class SimCalibration {
 public:
  // data: the bytes after the sub-code.
  SimReply Command(const Bytes& data);

  SimCalibrationKnobs& knobs(uint8_t probe) { return probes_[probe].knobs; }
  SimCalibrationState State(uint8_t probe) const;

 private:
  struct Probe {
    SimCalibrationKnobs knobs;
    SimCalibrationState state;
    bool refused = false;  // refuseStep was refused once
  };

  std::map<uint8_t, Probe> probes_;
};

}  // namespace qyl::sim
