// Runs a SimEngine on a pseudo-terminal in a thread of its own: a program under test opens
// SlavePath() as its serial port. The simulator keeps one slave descriptor open itself, so the
// line never hangs up when the program closes and reopens the port.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "sim/SimEngine.h"

namespace qyl::sim {

class SimPty {
 public:
  struct Options {
    bool paced = false;  // bytes move at the line rate (10 bits a byte) in both directions
  };

  // Opens the pty and starts serving; throws std::runtime_error when the pty cannot be made.
  explicit SimPty(SimEngine& engine) : SimPty(engine, Options{}) {}
  SimPty(SimEngine& engine, Options options);
  ~SimPty();
  SimPty(const SimPty&) = delete;
  SimPty& operator=(const SimPty&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  void Stop();  // ends the thread and closes the pty; also done by the destructor

 private:
  void Serve();
  void Wake();

  SimEngine& engine_;
  Options options_;
  int masterFd_ = -1;
  int slaveFd_ = -1;
  int wakeFd_ = -1;
  std::string slavePath_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// Reads one answer from a descriptor (the slave side of the pty), byte by byte, until it is
// complete, fails its checks or the timeout passes; the decoder tells which.
AnswerDecoder ReadAnswer(int fd, std::optional<uint8_t> key, std::chrono::milliseconds timeout);

}  // namespace qyl::sim
