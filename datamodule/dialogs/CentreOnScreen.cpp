/*
 * Centres a window by its frame, since move() places the frame's top left corner; a window without
 * a screen stays where it is.
 */
#include "datamodule/dialogs/CentreOnScreen.h"

#include <QScreen>
#include <QWidget>

namespace qyl::datamodule {

void CentreAt(QWidget& window, QPoint centre) {
  QRect frame = window.frameGeometry();
  frame.moveCenter(centre);
  window.move(frame.topLeft());
}

void CentreOnScreen(QWidget& window) {
  if (const QScreen* display = window.screen()) CentreAt(window, display->availableGeometry().center());
}

}  // namespace qyl::datamodule
