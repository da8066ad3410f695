// One pass of the line between a program and the engine, without the pty itself: the bytes the
// program wrote, their line time when paced, the engine's due work and the bytes towards the
// program. The pty front end runs a pass whenever it wakes; tests run passes at times they choose.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "sim/SimEngine.h"

namespace qyl::sim {

class SimLinePump {
 public:
  using Clock = std::chrono::steady_clock;

  SimLinePump(SimEngine& engine, bool paced) : engine_(engine), paced_(paced) {}

  // Bytes read from the program at now, written at line speed speed (0 when unknown).
  void Heard(const uint8_t* bytes, size_t count, uint32_t speed, Clock::time_point now);
  // False while the devices are far behind: the program then waits as on a real line.
  bool TakesInput() const;
  // Hands the devices what reached them by now, then runs the engine's due work, and returns
  // the bytes to write to the program now.
  Bytes Pass(Clock::time_point now);
  // When the next pass is due, at the latest a second after now.
  Clock::time_point WakeAt(Clock::time_point now) const;

 private:
  struct Incoming {
    Clock::time_point due;
    uint8_t byte;
    uint32_t speed;
  };
  Clock::duration ByteTime() const;

  SimEngine& engine_;
  bool paced_;
  std::deque<Incoming> incoming_;
  std::deque<uint8_t> outgoing_;
  Clock::time_point inputFreeAt_{};
  Clock::time_point outputFreeAt_{};
};

}  // namespace qyl::sim
