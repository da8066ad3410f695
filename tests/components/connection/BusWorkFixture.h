// The connection over the fake bus in a program with an application (QCoreApplication or
// QApplication), and data calls the fake bus holds until the test lets them go: a long call that
// depends on no thread's speed.
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "tests/components/connection/ConnectionFixture.h"

// Holds a bus call until it is opened; gives up after a bound far beyond any test's need.
class Gate {
 public:
  bool WaitOpen() {
    std::unique_lock lock(mutex_);
    return opened_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
  }
  void Open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

template <class Application>
class BusWorkTestBase : public ConnectionTest {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "connection_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new Application(argc, argv);
  }
  // The next data calls wait for the gate, then move every byte.
  void HoldDataCalls() {
    Bus().onData = [this](const FakeDataCall& call, uint8_t*) { return gate.WaitOpen() ? call.length : 0; };
  }

  Gate gate;
  uint8_t buffer[4] = {};
};
