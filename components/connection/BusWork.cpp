#include "connection/BusWork.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <set>

namespace qyl::connection {
namespace {

thread_local int busWorkDepth = 0;
// The event-loop level of each UserWait alive (they need not end in the order they began).
thread_local std::multiset<int> userWaitLevels;
// The user's input was held back since the bus work began.
thread_local bool inputHeld = false;
// Presses that were dropped: only their releases are dropped too.
thread_local Qt::MouseButtons droppedButtons;
thread_local std::set<int> droppedKeys;

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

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

// Decides whether the user's input event is dropped, keeping track of the presses dropped: the
// release of a button or key whose press reached its window is delivered, so nothing stays down.
bool Drops(QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      droppedButtons |= static_cast<QMouseEvent&>(event).button();
      return true;
    case QEvent::MouseButtonRelease: {
      const Qt::MouseButton button = static_cast<QMouseEvent&>(event).button();
      if (!(droppedButtons & button)) return false;
      droppedButtons &= ~button;
      return true;
    }
    case QEvent::KeyPress:
      droppedKeys.insert(static_cast<QKeyEvent&>(event).key());
      return true;
    case QEvent::KeyRelease: {
      const auto& key = static_cast<QKeyEvent&>(event);
      if (key.isAutoRepeat()) return true;
      return droppedKeys.erase(key.key()) > 0;
    }
    case QEvent::ShortcutOverride:
      // Taken as the window's own key, a key press is tried against no shortcut (Ctrl+Q and the like).
      event.accept();
      return true;
    default:
      return true;
  }
}

// Drops the user's input that the window system delivers while it lives, at the event-loop level
// it was made on: a modal dialog opened meanwhile runs a level deeper and keeps its input.
class UserInputDrop final : public QObject {
 public:
  UserInputDrop() : level_(LoopLevel()) { QCoreApplication::instance()->installEventFilter(this); }
  ~UserInputDrop() override { QCoreApplication::instance()->removeEventFilter(this); }
  UserInputDrop(const UserInputDrop&) = delete;
  UserInputDrop& operator=(const UserInputDrop&) = delete;

  bool eventFilter(QObject*, QEvent* event) override {
    if (!event->spontaneous() || !IsUserInput(event->type()) || LoopLevel() != level_) return false;
    return Drops(*event);
  }

 private:
  const int level_;
};

}  // namespace

bool BusWorkUnderWay() { return busWorkDepth > 0; }

BusWorkEvents::BusWorkEvents() { ++busWorkDepth; }

// Input held back waits in the window system's queue, where nothing wakes the event loop for it:
// the loop is woken once the work is over, so it arrives without waiting for further input.
BusWorkEvents::~BusWorkEvents() {
  if (--busWorkDepth > 0 || !inputHeld) return;
  inputHeld = false;
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

UserWait::UserWait() : level_(LoopLevel()) { userWaitLevels.insert(level_); }

UserWait::~UserWait() { userWaitLevels.erase(userWaitLevels.find(level_)); }

bool UserWaitUnderWay() { return userWaitLevels.contains(LoopLevel()); }

bool OnApplicationThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

void ProcessBusWorkEvents() { ProcessBusWorkEvents(UserWaitUnderWay() ? UserInput::Dropped : UserInput::Held); }

void ProcessBusWorkEvents(UserInput input) {
  if (!OnApplicationThread()) return;
  const BusWorkEvents busWork;
  switch (input) {
    case UserInput::Delivered:
      QCoreApplication::processEvents();
      return;
    case UserInput::Held:
      inputHeld = true;
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      return;
    case UserInput::Dropped: {
      // Taken and dropped here: input left waiting would reach the windows once the work is over.
      const UserInputDrop drop;
      QCoreApplication::processEvents();
      return;
    }
  }
}

}  // namespace qyl::connection
