// The connection's calls on its worker thread seen from a window, headless: it keeps painting
// through a long call the user waits for, while the user's clicks are dropped.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <thread>

#include "connection/BusWork.h"
#include "tests/components/connection/BusWorkFixture.h"

namespace {

using qyl::connection::BusWorkUnderWay;
using BusWorkWindowTest = BusWorkTestBase<QApplication>;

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

enum class Mouse { Press = 1, Release = 2, Click = 3 };

// A click, or half of one, as the window system hands it over from another thread (the way a
// display connection's reader does): the thread waits until the application's thread has taken
// it, then runs `then`.
std::thread MouseFromAnotherThread(QWidget& widget, Mouse what, std::function<void()> then = {}) {
  QWindow* window = widget.window()->windowHandle();
  const QPointF local = widget.mapTo(widget.window(), widget.rect().center());
  const QPointF global = widget.mapToGlobal(widget.rect().center());
  static int timestamp = 0;
  timestamp += 10000;  // never a double click
  const int pressed = timestamp;
  return std::thread([=] {
    if (static_cast<int>(what) & static_cast<int>(Mouse::Press))
      qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                          Qt::NoModifier, pressed);
    if (static_cast<int>(what) & static_cast<int>(Mouse::Release))
      qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                          Qt::NoModifier, pressed + 1);
    if (then) then();
  });
}

std::thread ClickFromAnotherThread(QWidget& widget, std::function<void()> then = {}) {
  return MouseFromAnotherThread(widget, Mouse::Click, std::move(then));
}

TEST_F(BusWorkWindowTest, ALongCallTheUserWaitsForKeepsTheWindowPaintingAndDropsTheUsersClicks) {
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
  {
    const qyl::connection::UserWait wait;
    EXPECT_TRUE(connection.GetData(nullptr, 1, buffer, 4, -1));
  }
  user.join();
  EXPECT_GE(paints.count, 2);
  EXPECT_FALSE(BusWorkUnderWay());
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks, 1);  // dropped, not held back for later
}

// A button pressed before the work began comes back up at its release, though the work drops input.
TEST_F(BusWorkWindowTest, UnderAUserWaitTheReleaseOfAPressThatArrivedIsNotDropped) {
  Join();
  QPushButton button(QStringLiteral("Read"));
  button.resize(200, 60);
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  std::thread user = MouseFromAnotherThread(button, Mouse::Press);
  ASSERT_TRUE(QTest::qWaitFor([&button] { return button.isDown(); }));
  user.join();

  QTimer repaint;
  QObject::connect(&repaint, &QTimer::timeout, &button, qOverload<>(&QWidget::update));
  repaint.start(0);
  PaintsDuringBusWork paints(button);
  paints.onSecond = [&] { user = MouseFromAnotherThread(button, Mouse::Release, [this] { gate.Open(); }); };
  HoldDataCalls();
  {
    const qyl::connection::UserWait wait;
    EXPECT_TRUE(connection.GetData(nullptr, 1, buffer, 4, -1));
  }
  user.join();
  EXPECT_FALSE(button.isDown());
}

}  // namespace
