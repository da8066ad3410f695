/*
 * Keeps the text last accepted beside the text being typed. User edits set modified_, and Enter,
 * Escape, an arrow key or a focus change then settles the typed text through AcquireValue or
 * RestoreValue, which both clear the flag. OnTextChange can alter or refuse a text on its way to
 * being accepted.
 */
#include "dormant/controls/TEditEx.h"

#include <QApplication>
#include <QKeyEvent>

#include "controls/FocusChain.h"

namespace {
constexpr int kInitialWidth = 121;
}

TEditEx::TEditEx(QWidget* parent) : QLineEdit(parent), caption_(new qyl::controls::CaptionLabel(this, true)) {
  SetAlignment(Qt::AlignRight);
  resize(kInitialWidth, sizeHint().height());
  // Every edit by the user, pasting included, leaves text to be confirmed.
  connect(this, &QLineEdit::textEdited, this, [this] { modified_ = true; });
}

void TEditEx::SetLabelPresent(bool present) {
  if (present)
    caption_->Create();
  else
    caption_->Remove();
}

void TEditEx::SetText(const QString& text) {
  acceptedText_ = text;
  setText(text);
}

bool TEditEx::DoDataChange(QString& newValue, const QString& existingValue) {
  bool abort = false;
  if (OnTextChange) OnTextChange(this, newValue, existingValue, abort);
  return !abort;
}

bool TEditEx::AcquireValue() {
  QString value = text();
  if (!DoDataChange(value, acceptedText_)) {
    // A refusal puts the accepted text back and clears modified_, so the same text is not offered
    // again when the focus leaves.
    RestoreValue();
    return false;
  }
  SetText(value);
  modified_ = false;
  selectAll();
  return true;
}

void TEditEx::RestoreValue() {
  setText(acceptedText_);
  modified_ = false;
  QApplication::beep();
  selectAll();
}

void TEditEx::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (AcquireValue()) FocusNextControl();
      return;
    case Qt::Key_Escape:
      RestoreValue();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (MoveFocusMode == mfNone) break;
      // With Validation off, a refused text keeps the focus here. With it on, the arrow moves on
      // and focusOutEvent drops the unconfirmed text.
      if (!Validation && modified_ && !AcquireValue()) return;
      MoveFocus(event->key() == Qt::Key_Down);
      return;
    default: break;
  }
  QLineEdit::keyPressEvent(event);
}

void TEditEx::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (AutoSelect) selectAll();
}

void TEditEx::focusOutEvent(QFocusEvent* event) {
  if (modified_ && qyl::controls::LeavesForAnotherControl(*event)) {
    if (Validation)
      RestoreValue();
    else
      AcquireValue();
  }
  QLineEdit::focusOutEvent(event);
}
