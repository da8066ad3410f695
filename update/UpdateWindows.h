// What the update's windows share.
#pragma once

#include <QString>

#include "connection/BusWork.h"

class QWidget;

namespace qyl::update {

// Puts the window in the middle of the program's main window, or of its screen while no main
// window shows.
void CentreOnMainWindow(QWidget& window);

// The hourglass over the application while it lives; the user waits for the work under it.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  const qyl::connection::UserWait userWait_;
};

// An error message box with the text and the caption of that text number.
void ShowError(const QString& text, int caption);

}  // namespace qyl::update
