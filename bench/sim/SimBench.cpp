// Figures of the simulator: how fast the engine serves requests in-process, and how closely the
// paced pty keeps the line rate (9600 baud 8N1 = 960 bytes a second).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "bus/QylBusWire.h"
#include "sim/SimPty.h"

namespace {

using namespace qyl::sim;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uint8_t kAddress = 5;
constexpr uint16_t kSerial = 0x1234;
constexpr uint16_t kBlock = 0x30;  // 240 bytes: a large read answer

SimInstallation Installation() {
  SimDevice device;
  device.address = kAddress;
  device.serialCode = kSerial;
  device.items.push_back(MakeItem(kBlock, ItemKind::kVector, 240, 1, 1, Bytes(240, 0x5A)));
  SimInstallation installation;
  installation.devices.push_back(device);
  return installation;
}

// Scrambled reads of the whole block per second, without a line in between.
double EngineReadsPerSecond() {
  ManualClock clock;
  SimEngine engine(Installation(), clock.AsClock());
  engine.Receive(EncodeRequest(qyl::wire::kSessionAddress, {kAddress, 0x3C}));
  engine.TakeOutput();
  uint8_t key = qyl::wire::DeriveSessionKey(0x3C, kSerial);
  constexpr int kReads = 20000;
  const auto start = Clock::now();
  for (int i = 0; i < kReads; ++i) {
    engine.Receive(EncodeRequest(kAddress, {qyl::wire::kCmdReadBlock, kBlock, 0, 0, 0}, key));
    AnswerDecoder answer(key);
    answer.PushAll(engine.TakeOutput());
    if (answer.status() != AnswerDecoder::Status::kComplete) return 0;
    key = qyl::wire::AdvanceSessionKey(key, answer.checksum());
  }
  return kReads / std::chrono::duration<double>(Clock::now() - start).count();
}

// Line bytes per second, both directions together, of block reads through the paced pty.
double PacedBytesPerSecond() {
  SimEngine engine(Installation());
  SimPty pty(engine, SimPty::Options{true});
  const int fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return 0;
  const Bytes session = EncodeRequest(qyl::wire::kSessionAddress, {kAddress, 0x3C});
  if (write(fd, session.data(), session.size()) < 0 ||
      ReadAnswer(fd, std::nullopt, 2s).status() != AnswerDecoder::Status::kComplete) {
    return 0;
  }
  uint8_t key = qyl::wire::DeriveSessionKey(0x3C, kSerial);

  size_t bytes = 0;
  const auto start = Clock::now();
  for (int i = 0; i < 8; ++i) {
    const Bytes request = EncodeRequest(kAddress, {qyl::wire::kCmdReadBlock, kBlock, 0, 0, 0}, key);
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return 0;
    const AnswerDecoder answer = ReadAnswer(fd, key, 2s);
    if (answer.status() != AnswerDecoder::Status::kComplete) return 0;
    key = qyl::wire::AdvanceSessionKey(key, answer.checksum());
    bytes += request.size() + answer.lineBytes();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  close(fd);
  return bytes / seconds;
}

}  // namespace

int main() {
  std::printf("engine: %.0f scrambled 240-byte reads per second\n", EngineReadsPerSecond());
  std::printf("paced pty: %.0f bytes per second (line rate at 9600 baud: 960)\n", PacedBytesPerSecond());
  return 0;
}
