// The serial connection's lock: recursive, like a critical section, and able to tell whether the
// calling thread holds it.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class ConnectionLock {
 public:
  void lock() {
    mutex_.lock();
    if (depth_++ == 0) owner_.store(std::this_thread::get_id());
  }
  void unlock() {
    if (--depth_ == 0) owner_.store(std::thread::id());
    mutex_.unlock();
  }
  bool HeldByCurrentThread() const { return owner_.load() == std::this_thread::get_id(); }

 private:
  std::recursive_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;
};
