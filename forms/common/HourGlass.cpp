#include "forms/common/HourGlass.h"

#include <QApplication>

namespace qyl::forms {

HourGlass::HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }

HourGlass::~HourGlass() { QApplication::restoreOverrideCursor(); }

}  // namespace qyl::forms
