// Every dialog, message box and tool window of the program opens at least as wide as its title bar
// needs: the caption as the window manager shows it ("caption — program"), in the bold title font,
// beside the window's icon and buttons. Watches the whole application from the object's parent on.
#pragma once

#include <QObject>

namespace qyl::mainwindow {

class TWindowTitleFit final : public QObject {
 public:
  // Installs itself on the application for the parent's lifetime.
  explicit TWindowTitleFit(QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qyl::mainwindow
