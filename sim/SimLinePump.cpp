#include "sim/SimLinePump.h"

#include <algorithm>

namespace qyl::sim {
namespace {

constexpr size_t kInputBacklog = 4096;

}  // namespace

// Time one byte takes on the line: a start bit, 8 data bits and a stop bit.
SimLinePump::Clock::duration SimLinePump::ByteTime() const {
  return std::chrono::microseconds(10'000'000 / std::max<uint32_t>(engine_.LineBaud(), 1));
}

void SimLinePump::Heard(const uint8_t* bytes, size_t count, uint32_t speed, Clock::time_point now) {
  const Clock::duration byteTime = paced_ ? ByteTime() : Clock::duration::zero();
  for (size_t i = 0; i < count; ++i) {
    inputFreeAt_ = std::max(inputFreeAt_, now) + byteTime;
    incoming_.push_back({inputFreeAt_, bytes[i], speed});
  }
}

bool SimLinePump::TakesInput() const { return incoming_.size() < kInputBacklog; }

// The devices hear the program's bytes before any time-out is judged: bytes the program wrote
// before this pass count as in time however late the pass runs. Paced, bytes still on their way
// hold the time-outs back until they have landed, as they left the program before now too.
Bytes SimLinePump::Pass(Clock::time_point now) {
  Clock::time_point heardAt = now;  // when the last byte heard reached the devices
  while (!incoming_.empty() && incoming_.front().due <= now) {
    const uint32_t speed = incoming_.front().speed;
    Bytes run;
    while (!incoming_.empty() && incoming_.front().due <= now && incoming_.front().speed == speed) {
      heardAt = incoming_.front().due;
      run.push_back(incoming_.front().byte);
      incoming_.pop_front();
    }
    engine_.Receive(run, speed);
  }
  if (incoming_.empty()) engine_.Tick();

  const Bytes out = engine_.TakeOutput();
  const Clock::duration byteTime = ByteTime();
  // Paced, a byte is written when its byte time ends, the first one of a burst too. A burst that
  // follows bytes heard starts when they reached the devices, however late this pass runs.
  if (!out.empty() && outgoing_.empty()) outputFreeAt_ = std::max(outputFreeAt_, heardAt + byteTime);
  outgoing_.insert(outgoing_.end(), out.begin(), out.end());
  Bytes write;
  if (!paced_) {
    write.assign(outgoing_.begin(), outgoing_.end());
    outgoing_.clear();
  }
  while (!outgoing_.empty() && outputFreeAt_ <= now) {
    write.push_back(outgoing_.front());
    outgoing_.pop_front();
    outputFreeAt_ += byteTime;
  }
  return write;
}

SimLinePump::Clock::time_point SimLinePump::WakeAt(Clock::time_point now) const {
  Clock::time_point wakeAt = now + std::chrono::seconds(1);
  if (const auto due = engine_.MsUntilNextDue()) wakeAt = std::min(wakeAt, now + std::chrono::milliseconds(*due));
  if (!incoming_.empty()) wakeAt = std::min(wakeAt, incoming_.front().due);
  if (!outgoing_.empty()) wakeAt = std::min(wakeAt, outputFreeAt_);
  return wakeAt;
}

}  // namespace qyl::sim
