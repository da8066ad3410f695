// The connection's calls on its worker thread, headless: the window keeps painting through a long
// call while the user's input is dropped; what runs from the events meanwhile reaches no bus; the
// library's callbacks come back to the waiting thread. A long call here is one the fake bus holds
// until the test lets it go, so nothing depends on how fast a thread runs.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "connection/BusWork.h"
#include "tests/components/connection/ConnectionFixture.h"

namespace {

using qyl::connection::BusWorkUnderWay;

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

// Counts the paints of a widget made while bus work let events through.
class PaintsDuringBusWork : public QObject {
 public:
  explicit PaintsDuringBusWork(QWidget& widget) { widget.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && BusWorkUnderWay() && ++count == 2 && onSecond) onSecond();
    return false;
  }
  int count = 0;
  std::function<void()> onSecond;
};

// A click as the window system hands it over from another thread (the way a display connection's
// reader does): the thread waits until the application's thread has taken it, then runs `then`.
std::thread ClickFromAnotherThread(QWidget& widget, std::function<void()> then = {}) {
  QWindow* window = widget.window()->windowHandle();
  const QPointF local = widget.mapTo(widget.window(), widget.rect().center());
  const QPointF global = widget.mapToGlobal(widget.rect().center());
  static int timestamp = 0;
  timestamp += 10000;  // never a double click
  const int pressed = timestamp;
  return std::thread([=] {
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, pressed);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, pressed + 1);
    if (then) then();
  });
}

class BusWorkTest : public ConnectionTest {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "connection_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
  }
  // The next data call waits for the gate and then moves every byte.
  void HoldDataCalls() {
    Bus().onData = [this](const FakeDataCall& call, uint8_t*) { return gate.WaitOpen() ? call.length : 0; };
  }

  Gate gate;
  uint8_t buffer[4] = {};
};

TEST_F(BusWorkTest, ALongCallKeepsTheWindowPaintingAndDropsTheUsersClicks) {
  Join();
  QPushButton button(QStringLiteral("Read"));
  button.resize(200, 60);
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
  // The click reaches the button while no bus work runs.
  std::thread user = ClickFromAnotherThread(button);
  ASSERT_TRUE(QTest::qWaitFor([&clicks] { return clicks == 1; }));
  user.join();

  // During the call the button is repainted over and over; after its second paint the user
  // clicks, and only once the click was taken does the bus answer.
  QTimer repaint;
  QObject::connect(&repaint, &QTimer::timeout, &button, qOverload<>(&QWidget::update));
  repaint.start(0);
  PaintsDuringBusWork paints(button);
  paints.onSecond = [&] { user = ClickFromAnotherThread(button, [this] { gate.Open(); }); };
  HoldDataCalls();
  EXPECT_TRUE(connection.GetData(nullptr, 1, buffer, 4, -1));
  user.join();
  EXPECT_GE(paints.count, 2);
  EXPECT_FALSE(BusWorkUnderWay());
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks, 1);  // dropped, not held back for later
}

TEST_F(BusWorkTest, WhatRunsFromEventsDuringACallReachesNoBus) {
  Join();
  Bus().devices.push_back(TDeviceProperties{});
  bool underWay = false, read = true, selected = true, commanded = true, joined = true;
  int currentSeen = 0;
  QTimer::singleShot(0, [&] {
    underWay = BusWorkUnderWay();
    uint8_t other[2];
    read = connection.GetData(nullptr, 2, other, 2, -1);
    selected = connection.SetCurrentDeviceIndex(1);
    currentSeen = connection.GetCurrentDeviceIndex();
    int length = 0;
    commanded = connection.SendCommand(nullptr, 9, other, &length, 2);
    joined = connection.ConnectToBus();
    connection.SetAnswerTimeout(77);  // reaches the bus once the call is done
    gate.Open();
  });
  HoldDataCalls();
  EXPECT_TRUE(connection.GetData(nullptr, 1, buffer, 4, -1));
  EXPECT_TRUE(underWay);
  EXPECT_FALSE(read);
  EXPECT_FALSE(selected);
  EXPECT_EQ(currentSeen, -1);
  EXPECT_FALSE(commanded);
  EXPECT_FALSE(joined);
  EXPECT_EQ(Bus().dataCalls.size(), 1u);
  EXPECT_EQ(Bus().current, 0);
  EXPECT_EQ(Bus().calls, std::vector<std::string>{"SetAnswerTimeout 77"});
  EXPECT_EQ(connection.AnswerTimeout(), 77);
}

TEST_F(BusWorkTest, ProgressCallbacksRunOnTheWaitingThreadAsBusWork) {
  Join();
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::pair<int, int>> reports;
  bool elsewhere = false, notBusWork = false;
  std::function<bool(int, int)> progress = [&](int phase, int value) {
    reports.emplace_back(phase, value);
    elsewhere |= std::this_thread::get_id() != caller;
    notBusWork |= !BusWorkUnderWay();
    return true;
  };
  EXPECT_EQ(connection.UpgradeFirmware(QByteArray("firmware"), true, TProgressCallBack::From(&progress)), urOk);
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{0, 0}, {1, 10}}));
  EXPECT_FALSE(elsewhere);
  EXPECT_FALSE(notBusWork);

  progress = [](int, int) { return false; };  // the user cancelled
  EXPECT_EQ(connection.UpgradeFirmware(QByteArray("firmware"), true, TProgressCallBack::From(&progress)), urAborted);
}

}  // namespace
