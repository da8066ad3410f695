/*
 * Separates the accepted number, value_, from the text, which may run ahead of it while
 * textPending_ is set. AcquireValue turns text into a value: it parses, limits, rounds, asks
 * OnDataChange, then either stores the result or restores the old one. Both outcomes pass through
 * ShowValue, which rewrites the text and clears the flag. With Validation set, Enter is the key
 * that accepts typed text and leaving the field drops it; without it, reading the value, moving
 * with the arrows and leaving accept it too.
 */
#include "controls/TNumericEditEx.h"

#include <QKeyEvent>
#include <cmath>

#include "controls/ControlTexts.h"
#include "controls/FocusChain.h"
#include "controls/NumberText.h"
#include "controls/NumericKeyFilter.h"

using namespace qyl::controls;

TNumericEditEx::TNumericEditEx(QWidget* parent)
    : QLineEdit(parent), caption_(new qyl::controls::CaptionLabel(this, false)) {
  setText(QStringLiteral("0"));
  resize(64, sizeHint().height());
  setAlignment(Qt::AlignRight);
  // Every edit by the user, pasting included, leaves text to be acquired.
  connect(this, &QLineEdit::textEdited, this, [this] { textPending_ = true; });
}

double TNumericEditEx::GetDouble() {
  // Without Validation a plain read can therefore call OnDataChange, rewrite the text and select
  // it. With Validation set, pending text is ignored and the last accepted value comes back.
  if (!Validation && textPending_) AcquireValue();
  return value_;
}

void TNumericEditEx::SetDouble(double value) {
  // Values set by code are rounded but not held to the limits, and OnDataChange is not asked;
  // GetValueInLimits tells whether the result lies inside.
  value_ = RoundedValue(value);
  ShowValue();
}

int TNumericEditEx::GetInt() { return RoundToInt(GetDouble()); }

void TNumericEditEx::SetInt(int value) {
  value_ = value;
  ShowValue();
}

void TNumericEditEx::ShowValue() {
  setText(FormatGeneral(value_));
  textPending_ = false;
}

void TNumericEditEx::SetLimit(int index, double value) {
  // A limit cannot cross the other one, so order matters. Starting from 0 and 0, minimum 10 then
  // maximum 100 gives 0 to 100, because the minimum was held to 0; the maximum first gives 10 to
  // 100.
  if (index == 1)
    maxValue_ = value >= minValue_ ? value : minValue_;
  else if (index == 2)
    minValue_ = value <= maxValue_ ? value : maxValue_;
  SetAutoHint(autoHint_);
}

void TNumericEditEx::SetPrecision(double step) {
  precision_ = step;
  // Rounds the current value to the new step. This also rewrites the text, so a number typed but
  // not yet accepted is lost.
  SetDouble(value_);
  SetAutoHint(autoHint_);
}

double TNumericEditEx::LimitedValue(double x) const {
  if (!LimitsActive()) return x;
  return x > maxValue_ ? maxValue_ : x < minValue_ ? minValue_ : x;
}

double TNumericEditEx::RoundedUpValue(double x) const {
  return precision_ == 0 ? x : std::ceil(x / precision_) * precision_;
}

double TNumericEditEx::RoundedDownValue(double x) const {
  return precision_ == 0 ? x : std::floor(x / precision_) * precision_;
}

double TNumericEditEx::RoundedValue(double x) const {
  if (precision_ == 0) return x;
  const double up = RoundedUpValue(x), down = RoundedDownValue(x);
  if (LimitsActive()) {
    // Near a limit the direction is forced inward: with limits 3 to 12 and a step of 5, 3 gives 5
    // rather than 0, and 12 gives 10 rather than 15.
    if (down < minValue_) return up;
    if (up > maxValue_) return down;
  }
  // A tie goes up: with a step of 5, 2.5 becomes 5 and -2.5 becomes 0.
  return x - down < up - x ? down : up;
}

bool TNumericEditEx::GetValueInLimits() const {
  return !LimitsActive() || (minValue_ <= value_ && value_ <= maxValue_);
}

bool TNumericEditEx::AcquireValue() {
  const std::optional<double> typed = ParseNumber(text());
  if (!typed) {
    RestoreValue();
    return false;
  }
  // Limiting comes first, so with limits 3 to 12 and a step of 5, a typed 14 becomes 12 and then
  // 10.
  double value = RoundedValue(LimitedValue(*typed));
  bool abort = false;
  // The handler may replace value through the reference; its number is stored as it is, without
  // another round of limiting or rounding.
  if (OnDataChange) OnDataChange(this, value, value_, abort);
  if (abort) {
    RestoreValue();
    return false;
  }
  value_ = value;
  ShowValue();
  selectAll();
  // Emitted last, when value_, the text and textPending_ already agree, so a slot that reads the
  // edit sees the new state.
  emit ValueAccepted(value_);
  return true;
}

void TNumericEditEx::RestoreValue() {
  ShowValue();
  selectAll();
}

void TNumericEditEx::MoveFocus(bool forward) {
  if (!StepByMode(forward)) focusNextPrevChild(forward);
}

void TNumericEditEx::SetLabelPresent(bool present) {
  labelPresent_ = present;
  TChildLabel* label = Label();  // a sibling: its parent may have deleted it
  if (!label) return;
  // Hiding empties the caption, so showing the label again gives it the object name, not its
  // former text.
  if (!present)
    label->SetCaption(QString());
  else if (label->text().isEmpty())
    label->SetCaption(objectName());
}

void TNumericEditEx::SetLabelCaption(const QString& caption) {
  if (Label()) Label()->SetCaption(caption);
}

TChildLabel::TLabelPosition TNumericEditEx::LabelPosition() const {
  return Label() ? Label()->LabelPosition() : TChildLabel::lpLeft;
}

void TNumericEditEx::SetLabelPosition(TChildLabel::TLabelPosition position) {
  if (Label()) Label()->SetLabelPosition(position);
}

int TNumericEditEx::LabelSpacing() const { return Label() ? Label()->LabelSpacing() : 0; }

void TNumericEditEx::SetLabelSpacing(int spacing) {
  if (Label()) Label()->SetLabelSpacing(spacing);
}

void TNumericEditEx::SetAutoHint(bool on) {
  autoHint_ = on;
  // The hint names the outermost steps inside the limits: 5 and 10 for limits 3 to 12 with a step
  // of 5.
  if (on && !(minValue_ == 0 && maxValue_ == 0))
    setToolTip(RangeHint(FormatGeneral(RoundedUpValue(minValue_)), FormatGeneral(RoundedDownValue(maxValue_))));
  else
    setToolTip(QString());
}

void TNumericEditEx::TypeCharacter(QChar typed) {
  const NumericKeyRules rules{precision_, !LimitsActive() || minValue_ < 0};
  if (auto accepted = FilterNumericCharacter(typed, *this, rules)) {
    insert(QString(*accepted));
    textPending_ = true;
  }
}

void TNumericEditEx::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      RestoreValue();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Under mfNone the arrows leave this switch and reach the base edit through the second one.
      if (MoveFocusMode == mfNone) break;
      // Text that is not a number, or that the handler refuses, keeps the focus here.
      if (!Validation && textPending_ && !AcquireValue()) return;
      MoveFocus(event->key() == Qt::Key_Down);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (AcquireValue()) FocusNextControl();
      return;
    case Qt::Key_Backspace:
      QLineEdit::keyPressEvent(event);
      textPending_ = true;
      return;
    default:
      break;
  }
  // Characters pass the filter; everything else (keyboard shortcuts included) is dropped, except
  // the keys that move the caret or delete, which the edit handles.
  if (const std::optional<QChar> typed = TypedCharacter(*event)) {
    TypeCharacter(*typed);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Delete: case Qt::Key_Up: case Qt::Key_Down:
      QLineEdit::keyPressEvent(event);
      return;
    default:
      event->ignore();
  }
}

void TNumericEditEx::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (AutoSelect) selectAll();
}

void TNumericEditEx::focusOutEvent(QFocusEvent* event) {
  // Text that is not pending already matches value_, so an accepting Enter or arrow key is not
  // followed by a second question to the handler.
  if (textPending_ && LeavesForAnotherControl(*event)) {
    if (Validation)
      RestoreValue();
    else
      AcquireValue();
  }
  QLineEdit::focusOutEvent(event);
}
