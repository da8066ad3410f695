// Puts a window in the middle of the screen it is on.
#pragma once

class QWidget;

namespace qyl::datamodule {

void CentreOnScreen(QWidget& window);

}  // namespace qyl::datamodule
