// The one clock of the program: a 64-bit monotonic millisecond count that never wraps, the local
// date and time, and a blocking wait. The program uses the system's; tests install a FakeClock so
// that time moves only when they move it.
#pragma once

#include <QDateTime>
#include <cstdint>

namespace qyl {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t TickMs() = 0;  // monotonic milliseconds
  virtual QDateTime Now() = 0;    // local date and time
  virtual void Wait(uint32_t ms) = 0;
};

// The clock in use: the one installed last, else the system's.
Clock& CurrentClock();
// Installs a clock (not owned); null goes back to the system's.
void SetClock(Clock* clock);

}  // namespace qyl
