// What the update's windows share.
#pragma once

class QWidget;

namespace qyl::update {

// Puts the window in the middle of the screen it is on.
void CentreOnScreen(QWidget& window);

}  // namespace qyl::update
