// The answer a device gives to one request, before faults and line form.
#pragma once

#include <cstdint>

#include "QylBusWire.h"
#include "SimWire.h"

namespace qylsim {

struct SimReply {
  uint8_t code = qylwire::kAnswerAccepted;
  Bytes data;
};

inline SimReply Accepted(Bytes data = {}) { return {qylwire::kAnswerAccepted, std::move(data)}; }
inline SimReply Refused() { return {qylwire::kAnswerRefused, {}}; }
// A request the device understood but cannot carry out (out of range, read-only, too large).
inline SimReply Failed() { return {qylwire::kAnswerCode215, {}}; }

}  // namespace qylsim
