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
    case QEvent::ShortcutOverride:  // a key tried against the shortcuts before it is delivered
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

// Drops the user's input that the window system delivers while it lives, at the event-loop level
// it was made on: a modal dialog opened meanwhile runs a level deeper and keeps its input.
class UserInputDrop final : public QObject {
 public:
  UserInputDrop() : level_(QThread::currentThread()->loopLevel()) { QCoreApplication::instance()->installEventFilter(this); }
  ~UserInputDrop() override { QCoreApplication::instance()->removeEventFilter(this); }
  UserInputDrop(const UserInputDrop&) = delete;
  UserInputDrop& operator=(const UserInputDrop&) = delete;

  bool eventFilter(QObject*, QEvent* event) override {
    if (!event->spontaneous() || !IsUserInput(event->type()) || QThread::currentThread()->loopLevel() != level_)
      return false;
    // Taken as the window's own key, a key press is tried against no shortcut (Ctrl+Q and the like).
    if (event->type() == QEvent::ShortcutOverride) event->accept();
    return true;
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
  // The window system's input is taken and dropped here, never held back: input left waiting
  // would reach the windows once the work is over.
  const UserInputDrop drop;
  QCoreApplication::processEvents();
}

}  // namespace qyl::connection
