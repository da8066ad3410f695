// The chain of focus of the older numeric edit and the key combo box: each names its next and
// previous control; a control that cannot take the focus passes the step on along its own chain.
#pragma once

#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

class TFocusChainMember {
 public:
  QPointer<QWidget> NextControl;
  QPointer<QWidget> PrevControl;

  QWidget* GetNextControl() const;
  QWidget* GetPrevControl() const;
  // Gives the focus to the next (previous) control of the chain, when one can take it.
  bool StepFocus(bool forward) const;

 protected:
  ~TFocusChainMember() = default;
};

namespace qyl::controls {

bool CanTakeFocus(const QWidget* widget);
// A focus-out that leaves for another control, not the window losing the focus or a menu opening.
inline bool LeavesForAnotherControl(const QFocusEvent& event) {
  return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}
// The first control along the chain from `start` that can take the focus; none when the chain
// ends at a control that cannot, or runs in a circle.
QWidget* FollowFocusChain(QWidget* start, bool forward);

}  // namespace qyl::controls
