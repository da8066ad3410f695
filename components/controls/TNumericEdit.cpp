/*
 * Keeps a number in value_ beside the text of a line edit, and Show writes the two together.
 * GetDouble only reads the text, while SetDouble and SetInt limit the number and end in Show.
 * Enter commits the text, Esc brings value_ back, and on leaving the field Validation chooses
 * between those two.
 */
#include "controls/TNumericEdit.h"

#include <QKeyEvent>
#include <cmath>

#include "controls/NumberText.h"
#include "controls/NumericKeyFilter.h"

using namespace qyl::controls;

TNumericEdit::TNumericEdit(QWidget* parent) : QLineEdit(parent) { setText(QStringLiteral("0")); }

double TNumericEdit::Rounded(double x) const { return NearestStep(x, precision_); }

double TNumericEdit::GetDouble() const {
  const std::optional<double> typed = ParseNumber(text());
  if (!typed) return value_;
  double x = *typed;
  if (LimitsActive()) x = limits_.Limited(x);
  return Rounded(x);
}

void TNumericEdit::Show(double value) {
  value_ = value;
  setText(FormatGeneral(value));
}

void TNumericEdit::SetDouble(double value) {
  // A number past a limit becomes the limit itself, unrounded: with a maximum of 100 and a step of
  // 30, 130 shows 100.
  if (LimitsActive() && value < MinValue())
    Show(MinValue());
  else if (LimitsActive() && value > MaxValue())
    Show(MaxValue());
  else
    Show(Rounded(value));
}

int TNumericEdit::GetInt() {
  const std::optional<double> typed = ParseNumber(text());
  if (!typed) return RoundToInt(value_);
  const int shown = RoundToInt(GetDouble());
  // Reading can rewrite the field: with a step of 1, "12.4" reads as 12 and the text becomes "12".
  if (*typed != shown) SetInt(shown);
  return shown;
}

void TNumericEdit::SetInt(int value) {
  if (LimitsActive() && value > MaxValue())
    Show(MaxValue());
  else if (LimitsActive() && value < MinValue())
    Show(MinValue());
  else
    Show(value);
}

void TNumericEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      SetDouble(value_);
      selectAll();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      StepFocus(event->key() == Qt::Key_Down);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The commit precedes the focus move, because with Validation set focusOutEvent puts value_
      // back and would otherwise discard the typed number.
      SetDouble(GetDouble());
      if (!StepFocus(true)) selectAll();
      return;
    case Qt::Key_Backspace: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home:
    case Qt::Key_End: case Qt::Key_Delete:
      QLineEdit::keyPressEvent(event);
      return;
    default:
      break;
  }
  const std::optional<QChar> typed = TypedCharacter(*event);
  if (!typed) {
    event->ignore();  // control characters and shortcuts are dropped
    return;
  }
  // A minus sign is allowed unless active limits start at 0 or above.
  const NumericKeyRules rules{precision_, !LimitsActive() || MinValue() < 0};
  if (auto accepted = FilterNumericCharacter(*typed, *this, rules)) insert(QString(*accepted));
}

void TNumericEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Picks up text that was set without going through Show; text that is not a number falls back to
  // value_.
  value_ = ParseNumber(text()).value_or(value_);
  SetDouble(value_);
}

void TNumericEdit::focusOutEvent(QFocusEvent* event) {
  if (LeavesForAnotherControl(*event))
    SetDouble(Validation ? value_ : GetDouble());
  QLineEdit::focusOutEvent(event);
}
