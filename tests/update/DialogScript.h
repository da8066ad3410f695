// Answers the modal dialogs that the update routines run themselves, as the user would: each
// dialog that opens gets the next action.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

class DialogScript {
 public:
  DialogScript() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog == last_ || actions_.empty()) return;
      last_ = dialog;
      const auto action = actions_.front();
      actions_.pop_front();
      action(dialog);
    });
    timer_.start(0);
  }
  void Then(std::function<void(QDialog*)> action) { actions_.push_back(std::move(action)); }
  bool Done() const { return actions_.empty(); }

 private:
  QTimer timer_;
  QPointer<QDialog> last_;
  std::deque<std::function<void(QDialog*)>> actions_;
};
