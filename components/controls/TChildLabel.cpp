/*
 * Places the label in the coordinates of the parent it shares with its owner, so the owner's
 * geometry can be used as it is. Each setter ends in Update, which computes the place afresh from
 * the position, spacing and alignment. When the owner is gone, Update leaves the label where it
 * is.
 */
#include "controls/TChildLabel.h"

#include <QMouseEvent>

#include "controls/FocusChain.h"

TChildLabel::TChildLabel(QWidget* owner) : QLabel(owner ? owner->parentWidget() : nullptr), owner_(owner) {
  setObjectName(QStringLiteral("ChildLabel"));
  if (owner) {
    setBuddy(owner);
    SetCaption(owner->objectName());
  }
}

void TChildLabel::SetLabelPosition(TLabelPosition position) {
  position_ = position;
  Update();
}

void TChildLabel::SetLabelSpacing(int spacing) {
  spacing_ = spacing;
  Update();
}

void TChildLabel::SetLabelAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  Update();
}

void TChildLabel::SetCaption(const QString& caption) {
  setText(caption);
  // The size must be taken before Update, which reads width and height.
  adjustSize();
  Update();
}

void TChildLabel::Update() {
  if (!owner_) return;
  const QRect edit = owner_->geometry();
  const int w = width(), h = height();
  int left = edit.left(), top = edit.top();
  switch (position_) {
    case lpAbove: top = edit.top() - h - spacing_; break;
    case lpBelow: top = edit.top() + edit.height() + spacing_; break;
    // Here left is a line beside the edit that the alignment below refers to. With the edit at
    // 200, spacing 80 and a label 50 wide, AlignLeft starts the label at 120 and AlignRight ends
    // it there, starting at 70.
    case lpLeft: left = edit.left() - spacing_; top = edit.top() + (edit.height() - h) / 2; break;
    case lpRight: left = edit.left() + edit.width() + spacing_; top = edit.top() + (edit.height() - h) / 2; break;
  }
  const bool horizontal = position_ == lpAbove || position_ == lpBelow;
  if (alignment_ & Qt::AlignRight)
    left += horizontal ? edit.width() - w : -w;
  else if (alignment_ & Qt::AlignHCenter)
    left += horizontal ? (edit.width() - w) / 2 : -(w / 2);
  move(left, top);
  update();
}

void TChildLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A press released outside the label does not count as a click.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  emit Clicked();
  // A null owner_ is covered too, as CanTakeFocus answers false for it.
  if (qyl::controls::CanTakeFocus(owner_)) owner_->setFocus(Qt::MouseFocusReason);
}
