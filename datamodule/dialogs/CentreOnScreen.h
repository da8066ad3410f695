// Placing a window by its centre, its frame included.
#pragma once

class QPoint;
class QWidget;

namespace qyl::datamodule {

// Puts the window's centre on the point.
void CentreAt(QWidget& window, QPoint centre);
// Puts the window in the middle of the screen it is on.
void CentreOnScreen(QWidget& window);

}  // namespace qyl::datamodule
