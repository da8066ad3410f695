// Bus work that lets the application's events through: a wait on a bus call, a progress callback,
// a wait box. While such events are processed, refresh ticks, timers and deferred work skip and
// the connection refuses calls, so that nothing they start reaches the bus or changes its current
// device; the windows keep painting.
#pragma once

namespace qyl::connection {

// Events are being processed during bus work on this thread.
bool BusWorkUnderWay();

// Marks that span for its lifetime (nests).
class BusWorkEvents {
 public:
  BusWorkEvents();
  ~BusWorkEvents();
  BusWorkEvents(const BusWorkEvents&) = delete;
  BusWorkEvents& operator=(const BusWorkEvents&) = delete;
};

enum class UserInput {
  Dropped,    // the windows repaint and timers run; the user's input, the window's close request
              // and shortcuts included, is taken from the window system and dropped (a modal
              // dialog opened meanwhile keeps its own)
  Delivered,  // for a progress window that is application modal and takes a cancel click
};

// Processes the pending events once, as bus work. Does nothing off the application's thread.
void ProcessBusWorkEvents(UserInput input = UserInput::Dropped);

// The calling thread is the application's (an application exists).
bool OnApplicationThread();

}  // namespace qyl::connection
