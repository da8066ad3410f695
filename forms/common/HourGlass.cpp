#include "forms/common/HourGlass.h"

#include <QApplication>

#include "connection/BusWork.h"

namespace qyl::forms {

// The window system takes the cursor when events are next processed: once here, as bus work,
// since bus work usually follows.
HourGlass::HourGlass() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  qyl::connection::ProcessBusWorkEvents();
}

HourGlass::~HourGlass() { QApplication::restoreOverrideCursor(); }

}  // namespace qyl::forms
