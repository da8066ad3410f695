/*
 * A numeric edit that keeps the last accepted number apart from the text on screen, and that the
 * user can also move or resize with the mouse. Typed characters pass a filter; Enter confirms the
 * text through ConfirmText, while Escape and, under Validation, leaving the control show
 * lastValue_ again. For the mouse, FindZone marks the edge under the pointer, a press fixes the
 * anchor and the kind of drag, and Drag changes the geometry until the release.
 */
#include "dormant/controls/TQylLabeledEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "controls/FocusChain.h"
#include "controls/NumberText.h"
#include "controls/NumericKeyFilter.h"

using namespace qyl::controls;

namespace {
constexpr int kLabelSpacing = 3;
constexpr int kMoveGrid = 10;
const QString kLabelPath = QStringLiteral("->EditLabel->Caption");
}  // namespace

TQylLabeledEdit::TQylLabeledEdit(QWidget* parent)
    : QLineEdit(parent), caption_(new CaptionLabel(this, true)) {
  EditLabel()->SetLabelPosition(TChildLabel::lpAbove);
  EditLabel()->SetLabelSpacing(kLabelSpacing);
  setText(QStringLiteral("0"));
  setMouseTracking(true);  // the zones follow the mouse without a button
}

// ---- values ----

void TQylLabeledEdit::Show(double value) {
  setText(FormatGeneral(value));
  lastValue_ = value;
}

// With limits 0 to 100 and a last value of 42, setting 150 shows "100" but keeps 42, so Escape
// brings 42 back. The limits test the value as given, before any rounding to a step.
void TQylLabeledEdit::ShowInside(double value, double shown) {
  if (limits_.Limited(value) != value)
    setText(FormatGeneral(limits_.Limited(value)));  // the last value stays
  else
    Show(shown);
}

void TQylLabeledEdit::SetDouble(double value) { ShowInside(value, NearestStep(value, precision_)); }

void TQylLabeledEdit::SetInt(int value) { ShowInside(value, value); }

double TQylLabeledEdit::GetDouble() const {
  // Text that is no number falls back to the last value. The limits are applied before the step,
  // and neither the text nor lastValue_ is changed.
  return NearestStep(limits_.Limited(ParseNumber(text()).value_or(lastValue_)), precision_);
}

int TQylLabeledEdit::GetInt() {
  bool whole = false;
  const int typed = text().trimmed().toInt(&whole);
  // Text such as "12.5" is no whole number, so the last value is used, cut to an integer.
  const int read = whole ? typed : static_cast<int>(std::trunc(lastValue_));
  int value = static_cast<int>(std::trunc(limits_.Limited(read)));
  // Steps are cut towards zero here, not taken to the nearest: with precision 5, a typed 13
  // becomes 10 and the text is rewritten.
  if (precision_ != 0) value = static_cast<int>(std::trunc(std::trunc(value / precision_) * precision_));
  if (value != read) SetInt(value);  // only a correction rewrites the text
  return value;
}

// ---- keys and focus ----

void TQylLabeledEdit::ConfirmText() {
  // Unlike ShowInside, this takes a limited number as the new last value, so a later Escape
  // returns to the corrected number.
  const double value = GetDouble();
  setText(FormatGeneral(value));
  lastValue_ = value;
}

void TQylLabeledEdit::TypeCharacter(QChar typed) {
  if (typed == ThousandsSeparator()) return;  // only the decimal separator is a separator here
  // The second rule holds when a negative number can be valid: the minimum is below zero or no
  // limits are active.
  NumericKeyRules rules{precision_, limits_.Min() < 0 || !limits_.Active()};
  rules.separatorNeedsStep = true;
  if (const std::optional<QChar> accepted = FilterNumericCharacter(typed, *this, rules)) insert(QString(*accepted));
}

void TQylLabeledEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Confirming comes before the base call, which raises returnPressed, so its listeners find
      // the corrected text. It also comes before the focus moves, since focusOutEvent would
      // otherwise drop the typing.
      ConfirmText();
      QLineEdit::keyPressEvent(event);
      FocusNextControl();
      return;
    case Qt::Key_Escape:
      SetDouble(lastValue_);
      selectAll();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // The arrows confirm nothing themselves; focusOutEvent decides what becomes of the typed
      // text.
      focusNextPrevChild(event->key() == Qt::Key_Down);
      return;
    case Qt::Key_Backspace: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Delete:
      QLineEdit::keyPressEvent(event);
      return;
    default: break;
  }
  // Characters do not go to QLineEdit's own key handling, which would insert them without the
  // filter.
  if (const std::optional<QChar> typed = TypedCharacter(*event))
    TypeCharacter(*typed);
  else
    event->ignore();
}

void TQylLabeledEdit::focusInEvent(QFocusEvent* event) {
  // Text on display at entry becomes the value that Escape restores; text that is no number leaves
  // the old one.
  lastValue_ = ParseNumber(text()).value_or(lastValue_);
  SetDouble(lastValue_);
  QLineEdit::focusInEvent(event);
}

void TQylLabeledEdit::focusOutEvent(QFocusEvent* event) {
  if (qyl::controls::LeavesForAnotherControl(*event)) {
    if (Validation)
      SetDouble(lastValue_);  // typing not confirmed by Enter is dropped
    else
      ConfirmText();
  }
  QLineEdit::focusOutEvent(event);
}

// ---- moving and resizing ----

void TQylLabeledEdit::SetResizingDistance(int border) {
  // A negative distance is ignored and the old border stays.
  if (border >= 0) border_ = border;
}

void TQylLabeledEdit::SetLockControl(bool locked) {
  dragging_ = false;
  locked_ = locked;
  unsetCursor();
}

// Zones are 1 top, 2 bottom, 3 left, 4 right and 0 for none. With width 100 and border 5, x below
// 5 is left and x above 95 is right. Corners are tested first, or the edge tests would claim them.
void TQylLabeledEdit::FindZone(QPoint at) {
  const bool nearLeft = at.x() < border_, nearRight = at.x() > width() - border_;
  const bool nearTop = at.y() < border_, nearBottom = at.y() > height() - border_;
  zone_ = 0;
  if ((ResizingMode & TResizer::raCorner) && (nearLeft || nearRight) && (nearTop || nearBottom)) {
    unsetCursor();  // corners never resize
  } else if ((ResizingMode & TResizer::raHorizontal) && (nearLeft || nearRight)) {
    zone_ = nearLeft ? 3 : 4;
    setCursor(Qt::SizeHorCursor);
  } else if ((ResizingMode & TResizer::raVertical) && (nearTop || nearBottom)) {
    zone_ = nearTop ? 1 : 2;
    setCursor(Qt::SizeVerCursor);
  } else if (ResizingMode & TResizer::raMove) {
    setCursor(Qt::SizeAllCursor);
  } else {
    unsetCursor();
  }
}

// Mouse positions are relative to this widget. Moving the left or top edge moves the origin along,
// so the anchor stays valid; for the right and bottom edges the origin stands still, and the
// anchor must follow the mouse or each move would add the whole distance again.
void TQylLabeledEdit::Drag(QPoint at) {
  const int x = at.x(), y = at.y();
  int& ax = anchor_.rx();
  int& ay = anchor_.ry();
  const QRect place = geometry();
  switch (zone_) {
    case 1: setGeometry(place.x(), place.y() + y - ay, place.width(), ay + place.height() - y); break;
    case 2:
      resize(place.width(), y + place.height() - ay);
      ay = y;
      break;
    // The right edge stays put: at x 50 and width 100, dragging from 2 to 12 gives x 60 and width
    // 90.
    case 3: setGeometry(place.x() + x - ax, place.y(), ax + place.width() - x, place.height()); break;
    case 4:
      resize(x + place.width() - ax, place.height());
      ax = x;
      break;
    case 9: {
      // Positions snap down to the grid and stop at 0: 47 becomes 40.
      const auto snapped = [](int position) { return position < 0 ? 0 : position / kMoveGrid * kMoveGrid; };
      move(snapped(place.x() + x - ax), snapped(place.y() + y - ay));
      break;
    }
    default: break;
  }
}

void TQylLabeledEdit::mousePressEvent(QMouseEvent* event) {
  // Each drag, resizing included, starts only while raMove is set and the control is unlocked.
  if (event->button() == Qt::LeftButton && !locked_ && (ResizingMode & TResizer::raMove)) {
    anchor_ = event->position().toPoint();
    dragging_ = true;
    // An edge zone found while hovering is kept and makes this a resize; anywhere else the press
    // starts a move, zone 9.
    if (zone_ == 0) {
      zone_ = 9;
      setCursor(Qt::SizeAllCursor);
    }
  }
  QLineEdit::mousePressEvent(event);
}

void TQylLabeledEdit::mouseMoveEvent(QMouseEvent* event) {
  // The zone is not searched during a drag, so a pointer that leaves the border keeps resizing the
  // same edge.
  if (dragging_)
    Drag(event->position().toPoint());
  else if (!locked_)
    FindZone(event->position().toPoint());
  QLineEdit::mouseMoveEvent(event);
}

void TQylLabeledEdit::mouseReleaseEvent(QMouseEvent* event) {
  zone_ = 0;
  dragging_ = false;
  unsetCursor();
  QLineEdit::mouseReleaseEvent(event);
}

// ---- the translator ----

QList<TTranslatableComponent::Text> TQylLabeledEdit::TranslatableTexts() const {
  // The edit's own text is a value, so only the caption is offered for translation.
  return caption_->CaptionTexts(kLabelPath);
}

void TQylLabeledEdit::SetTranslatedText(const QString& path, const QString& text) {
  caption_->SetCaptionText(path, kLabelPath, text);
}
