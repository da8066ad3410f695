// Bus work that lets the application's events through: a wait on a bus call, a progress callback,
// a wait box. While such events are processed, refresh ticks, timers and deferred work skip and
// the connection refuses calls, so that nothing they start reaches the bus or changes its current
// device; the windows keep painting.
//
// The user's input made meanwhile is never lost. During an operation the user started and waits
// for (a UserWait: the wait box, a progress window, the busy cursor) it is dropped, and nothing of
// it is acted on afterwards. During any other bus work (the refresh, a value written as it is
// edited) it is held back and handed to its window, in order, as soon as the work ends.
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

// Marks an operation the user started and waits for, at the event-loop level it starts on: bus work
// of that level drops the user's input while it lives. A modal dialog opened meanwhile runs a level
// deeper, and bus work there (a refresh tick under a question) holds its input back instead.
class UserWait {
 public:
  UserWait();
  ~UserWait();
  UserWait(const UserWait&) = delete;
  UserWait& operator=(const UserWait&) = delete;

 private:
  const int level_;
};

// A UserWait of the current event-loop level lives on this thread.
bool UserWaitUnderWay();

enum class UserInput {
  Held,       // the windows repaint and timers run; the user's input waits in the window system's
              // queue and is handed over, in order, once the bus work ends
  Dropped,    // the same, but the user's input, the window's close request and shortcuts included,
              // is taken from the window system and dropped (a modal dialog opened meanwhile keeps
              // its own; the release of a button or key whose press was delivered still arrives)
  Delivered,  // for a progress window that is application modal and takes a cancel click
};

// Processes the pending events once, as bus work: the user's input dropped under a UserWait of this
// level, held back otherwise. Does nothing off the application's thread.
void ProcessBusWorkEvents();
void ProcessBusWorkEvents(UserInput input);

// The calling thread is the application's (an application exists).
bool OnApplicationThread();

}  // namespace qyl::connection
