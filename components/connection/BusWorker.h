// A thread of the connection's own for the bus library's blocking calls. The application's thread
// hands each call over and waits for it, processing bus-work events meanwhile (BusWork.h): the
// library runs on one thread at a time, the data model stays on the application's thread, and the
// windows keep painting through a long wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace qyl::connection {

class BusWorker {
 public:
  BusWorker() = default;
  ~BusWorker();
  BusWorker(const BusWorker&) = delete;
  BusWorker& operator=(const BusWorker&) = delete;

  // Runs call and returns once it is done (an exception it throws comes out here). From the
  // application's thread the call runs on the worker while the pending events are processed
  // every few tens of milliseconds, counted over calls that follow each other closely; from any
  // other thread it runs at once.
  void Run(const std::function<void()>& call);
  // From code a call runs, such as a library callback: runs work on the thread waiting in Run and
  // returns its result (false when it threw; Run throws it). From any other thread it runs at once.
  bool OnWaitingThread(const std::function<bool()>& work);

 private:
  void Serve();
  bool WorkWaiting() const { return work_ && !workDone_; }

  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void()>* call_ = nullptr;
  bool callDone_ = false;
  std::exception_ptr callError_;
  const std::function<bool()>* work_ = nullptr;
  bool workDone_ = false;
  bool workResult_ = false;
  bool stopping_ = false;
  std::thread::id workerId_;
  std::thread thread_;
  // The waiting thread's own.
  using Clock = std::chrono::steady_clock;
  Clock::time_point callEnded_;
  Clock::time_point eventsProcessed_;
};

}  // namespace qyl::connection
