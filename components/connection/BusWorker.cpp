#include "connection/BusWorker.h"

#include <chrono>

#include "connection/BusWork.h"

namespace qyl::connection {
namespace {

using Clock = std::chrono::steady_clock;
// A call done within this time passes without any event being processed.
constexpr auto kQuietTime = std::chrono::milliseconds(40);
// Then the events are processed this often while the call runs.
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
  auto eventsDue = Clock::now() + kQuietTime;
  while (!callDone_) {
    if (WorkWaiting()) {
      const std::function<bool()>* work = work_;
      lock.unlock();
      bool result = false;
      try {
        result = (*work)();
      } catch (...) {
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
    eventsDue = Clock::now() + kEventPeriod;
  }
  call_ = nullptr;
  const std::exception_ptr error = callError_ ? callError_ : workError;
  lock.unlock();
  if (error) std::rethrow_exception(error);
}

bool BusWorker::OnWaitingThread(const std::function<bool()>& work) {
  std::unique_lock lock(mutex_);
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
