// Helpers shared by the simulator's tests: small installations and a line-level client.
#pragma once

#include <chrono>
#include <string>

#include "SimEngine.h"

namespace qylsim::test {

// One plain device that echoes nothing: address 5, serial 0x1234, little-endian.
SimDevice PlainDevice(uint8_t address = 5, uint16_t serialCode = 0x1234);

// Reads from fd until an answer decodes or the timeout passes (waits on the descriptor).
AnswerDecoder ReadAnswer(int fd, std::optional<uint8_t> key, std::chrono::milliseconds timeout);

}  // namespace qylsim::test
