#include "connection/BusWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace qyl::connection {
namespace {

thread_local int busWorkDepth = 0;

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::NativeGesture:
    case QEvent::Close:  // the window's close button
      return true;
    default:
      return false;
  }
}

// Drops what the window system delivers from the user while it lives, at the event-loop level it
// was made on: a modal dialog opened meanwhile runs a level deeper and keeps its input. Held back
// by the event loop's own flag, such input still arrives when another thread asks for the window
// system's events to be flushed.
class UserInputDrop final : public QObject {
 public:
  UserInputDrop() : level_(QThread::currentThread()->loopLevel()) { QCoreApplication::instance()->installEventFilter(this); }
  ~UserInputDrop() override { QCoreApplication::instance()->removeEventFilter(this); }
  UserInputDrop(const UserInputDrop&) = delete;
  UserInputDrop& operator=(const UserInputDrop&) = delete;

  bool eventFilter(QObject*, QEvent* event) override {
    return event->spontaneous() && IsUserInput(event->type()) && QThread::currentThread()->loopLevel() == level_;
  }

 private:
  const int level_;
};

}  // namespace

bool BusWorkUnderWay() { return busWorkDepth > 0; }

BusWorkEvents::BusWorkEvents() { ++busWorkDepth; }

BusWorkEvents::~BusWorkEvents() { --busWorkDepth; }

bool OnApplicationThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

void ProcessBusWorkEvents(UserInput input) {
  if (!OnApplicationThread()) return;
  const BusWorkEvents busWork;
  if (input == UserInput::Delivered) {
    QCoreApplication::processEvents();
    return;
  }
  const UserInputDrop drop;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace qyl::connection
