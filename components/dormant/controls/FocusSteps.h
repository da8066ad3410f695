// The focus chain of the bound combo box and value edit: the step goes to NextControl or
// PrevControl when that control can take the focus, otherwise along the window's tab order.
#pragma once

#include <QPointer>
#include <QWidget>

#include "controls/FocusChain.h"

namespace qyl::dormant {

class FocusSteps {
 public:
  QPointer<QWidget> NextControl;
  QPointer<QWidget> PrevControl;

 protected:
  ~FocusSteps() = default;
  // Focuses the chain's control; false when the tab order has to take the step.
  bool FocusChainControl(bool forward) const {
    QWidget* target = forward ? NextControl : PrevControl;
    if (!target || !qyl::controls::CanTakeFocus(target)) return false;
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
};

}  // namespace qyl::dormant
