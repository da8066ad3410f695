// How Enter and the arrow keys move the focus on from an entry control: not at all, along the
// window's tab order, or to the control's own next and previous control.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class TFocusModeMember {
  Q_GADGET

 public:
  enum TMoveFocusMode { mfNone, mfTabOrder, mfSelected };
  Q_ENUM(TMoveFocusMode)

  TMoveFocusMode MoveFocusMode = mfTabOrder;
  QPointer<QWidget> NextControl;
  QPointer<QWidget> PrevControl;

 protected:
  ~TFocusModeMember() = default;
  // Takes the step the mode asks for: none, or to the chosen control when it can take the focus
  // (none when no control is chosen); false when the tab order has to take it.
  bool StepByMode(bool forward) const;
};
