// The answer a device gives to one request, before faults and line form.
#pragma once

#include <cstdint>

#include "bus/QylBusWire.h"
#include "sim/SimWire.h"

namespace qyl::sim {

struct SimReply {
  uint8_t code = qyl::wire::kAnswerAccepted;
  Bytes data;
  bool unanswered = false;  // the device takes the request in silence
};

inline SimReply Accepted(Bytes data = {}) { return {qyl::wire::kAnswerAccepted, std::move(data)}; }
inline SimReply Refused() { return {qyl::wire::kAnswerRefused, {}}; }
// A request the device understood but cannot carry out (out of range, read-only, too large).
inline SimReply Failed() { return {qyl::wire::kAnswerCode215, {}}; }
inline SimReply Unanswered() { return {qyl::wire::kAnswerAccepted, {}, true}; }

}  // namespace qyl::sim
