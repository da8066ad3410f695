#include "SimTestSupport.h"

#include <poll.h>
#include <unistd.h>

namespace qylsim::test {

SimDevice PlainDevice(uint8_t address, uint16_t serialCode) {
  SimDevice device;
  device.name = "plain";
  device.address = address;
  device.serialCode = serialCode;
  device.model = 258;
  return device;
}

AnswerDecoder ReadAnswer(int fd, std::optional<uint8_t> key, std::chrono::milliseconds timeout) {
  AnswerDecoder decoder(key);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (decoder.status() == AnswerDecoder::Status::kNeedMore) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
    uint8_t byte;
    if (read(fd, &byte, 1) == 1) decoder.Push(byte);
  }
  return decoder;
}

}  // namespace qylsim::test
