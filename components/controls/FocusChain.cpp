/*
 * Walks from control to control until one can take the focus. The walk reads the plain NextControl
 * and PrevControl pointers; the getters start it at the neighbour, so a control does not find
 * itself at the first step.
 */
#include "controls/FocusChain.h"

namespace qyl::controls {

bool CanTakeFocus(const QWidget* widget) {
  return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

QWidget* FollowFocusChain(QWidget* start, bool forward) {
  // Ends the walk when, say, two disabled controls name each other.
  constexpr int kMaxSteps = 256;
  QWidget* widget = start;
  for (int step = 0; widget && step < kMaxSteps; ++step) {
    if (CanTakeFocus(widget)) return widget;
    // A widget that cannot take the focus and is no chain member has no neighbour to pass the step
    // to.
    auto* member = dynamic_cast<TFocusChainMember*>(widget);
    if (!member) return nullptr;
    widget = forward ? member->NextControl : member->PrevControl;
  }
  return nullptr;
}

}  // namespace qyl::controls

QWidget* TFocusChainMember::GetNextControl() const { return qyl::controls::FollowFocusChain(NextControl, true); }

QWidget* TFocusChainMember::GetPrevControl() const { return qyl::controls::FollowFocusChain(PrevControl, false); }

bool TFocusChainMember::StepFocus(bool forward) const {
  QWidget* target = forward ? GetNextControl() : GetPrevControl();
  if (target) target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return target != nullptr;
}
