/*
 * Hands one call at a time from the application's thread to a lazily started worker, with one
 * mutex and one condition variable for both directions. Run posts the call and loops until it is
 * done, serving work the call sends back through OnWaitingThread and processing events when they
 * fall due. The mutex is released around the call, the work and the events.
 */
#include "connection/BusWorker.h"

#include "connection/BusWork.h"

namespace qyl::connection {
namespace {

// Events are processed this often while calls run, counted over a run of calls that follow
// each other closely: a run of short calls is no different from one long call.
constexpr auto kEventPeriod = std::chrono::milliseconds(40);

}  // namespace

BusWorker::~BusWorker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BusWorker::Run(const std::function<void()>& call) {
  if (!OnApplicationThread()) {
    call();
    return;
  }
  const BusWorkEvents busWork;
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { Serve(); });
  call_ = &call;
  callDone_ = false;
  callError_ = nullptr;
  changed_.notify_all();
  std::exception_ptr workError;
  const Clock::time_point start = Clock::now();
  // With 10 ms calls 5 ms apart the old mark stays, so events come due within the third call;
  // after a pause of 50 ms the count starts afresh.
  if (start - callEnded_ > kEventPeriod) eventsProcessed_ = start;  // the event loop had its turn
  Clock::time_point eventsDue = eventsProcessed_ + kEventPeriod;
  while (!callDone_) {
    if (WorkWaiting()) {
      const std::function<bool()>* work = work_;
      lock.unlock();
      bool result = false;
      try {
        result = (*work)();
      } catch (...) {
        // The call still has to finish on the worker, so the exception is kept until then; the
        // call's own exception takes precedence over it.
        if (!workError) workError = std::current_exception();
      }
      lock.lock();
      workResult_ = result;
      workDone_ = true;
      changed_.notify_all();
      continue;
    }
    if (changed_.wait_until(lock, eventsDue, [this] { return callDone_ || WorkWaiting(); })) continue;
    lock.unlock();
    ProcessBusWorkEvents();
    lock.lock();
    eventsProcessed_ = Clock::now();
    eventsDue = eventsProcessed_ + kEventPeriod;
  }
  callEnded_ = Clock::now();
  call_ = nullptr;
  const std::exception_ptr error = callError_ ? callError_ : workError;
  lock.unlock();
  if (error) std::rethrow_exception(error);
}

bool BusWorker::OnWaitingThread(const std::function<bool()>& work) {
  std::unique_lock lock(mutex_);
  // Before the worker has started, the default id matches no thread, so the work runs at once.
  if (std::this_thread::get_id() != workerId_) {
    lock.unlock();
    return work();
  }
  work_ = &work;
  workDone_ = false;
  changed_.notify_all();
  changed_.wait(lock, [this] { return workDone_; });
  work_ = nullptr;
  return workResult_;
}

void BusWorker::Serve() {
  std::unique_lock lock(mutex_);
  workerId_ = std::this_thread::get_id();
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || (call_ && !callDone_); });
    if (stopping_) return;
    const std::function<void()>* call = call_;
    lock.unlock();
    try {
      (*call)();
    } catch (...) {
      lock.lock();
      callError_ = std::current_exception();
      lock.unlock();
    }
    lock.lock();
    callDone_ = true;
    changed_.notify_all();
  }
}

}  // namespace qyl::connection
