/*
 * Settles a focus step by mode; unlike the focus chain, a chosen control that cannot take the
 * focus is not skipped.
 */
#include "controls/FocusMode.h"

#include "controls/FocusChain.h"

bool TFocusModeMember::StepByMode(bool forward) const {
  if (MoveFocusMode == mfNone) return true;
  if (MoveFocusMode == mfTabOrder) return false;
  QWidget* target = forward ? NextControl : PrevControl;
  if (!target) return true;
  if (!qyl::controls::CanTakeFocus(target)) return false;
  target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}
