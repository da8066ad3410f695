/*
 * Keeps a line edit and its bound number item in step. Typed characters pass a numeric filter
 * built from the item's precision and limits, Enter writes the text through AcquireValue, and data
 * messages arriving in Perform show the item's value again. The same messages record whether the
 * device has the item, which the chosen aspect turns into hidden or disabled. Without an item the
 * edit still accepts typing, but nothing is written.
 */
#include "dormant/controls/TValueEditEx.h"

#include <QApplication>
#include <QKeyEvent>

#include "controls/FocusChain.h"
#include "controls/NumberText.h"
#include "controls/NumericKeyFilter.h"
#include "dormant/controls/ItemReading.h"

namespace {
constexpr int kInitialWidth = 96;
// Both translator methods pass this path, so the caption is offered and set under the same key.
const QString kLabelPath = QStringLiteral("->EditLabel->Caption");
}  // namespace

// The resizer is a child of this edit and also controls it; it starts locked, so the mouse works
// as in a plain line edit until it is unlocked.
TValueEditEx::TValueEditEx(QWidget* parent)
    : QLineEdit(parent), caption_(new qyl::controls::CaptionLabel(this, true)),
      resizer_(new TResizer(this, this)) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setText(QStringLiteral("0"));
  resize(kInitialWidth, height());
  UpdateHeight();
}

// ---- the item ----

void TValueEditEx::ShowItemValue() {
  if (Value()) setText(qyl::controls::FormatGeneral(Value()->GetDouble()));
}

bool TValueEditEx::InitData() {
  if (!Value()) return true;
  const qyl::dormant::ItemRead item = qyl::dormant::ReadFromDevice(*Value());
  // Shown even when the read failed; only the result tells the caller.
  setText(qyl::controls::FormatGeneral(item.value));
  return item.read;
}

bool TValueEditEx::AcquireValue() {
  if (!Value()) return false;
  const std::optional<double> typed = qyl::controls::ParseNumber(text());
  if (!typed) {
    ShowItemValue();
    return false;
  }
  return Value()->SetData(*typed);
}

intptr_t TValueEditEx::Perform(unsigned msg, intptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case WM_DATAAVAILABLE:
      // The raw value has to reach the item before the shared code below shows that item.
      qyl::dormant::TakeRawValue(Value(), wParam);
      [[fallthrough]];
    case WM_DATACHANGED:
      ShowItemValue();
      RefreshDataDefinitionAspect(true);
      dataDefined_ = true;
      break;
    case WM_COMERROR:
      // Other errors leave the aspect as it is.
      if ((lParam & kSerItemNotDefined) == 0) break;
      RefreshDataDefinitionAspect(false);
      dataDefined_ = false;
      break;
    default: break;
  }
  return 0;
}

// ---- the translator ----

QList<TTranslatableComponent::Text> TValueEditEx::TranslatableTexts() const { return caption_->CaptionTexts(kLabelPath); }

void TValueEditEx::SetTranslatedText(const QString& path, const QString& text) {
  caption_->SetCaptionText(path, kLabelPath, text);
}

// ---- the aspect while the device lacks the item ----

void TValueEditEx::RefreshDataDefinitionAspect(bool defined) {
  // Each case also resets the property the other one uses, so going from ddInvisible to ddDisabled
  // while the item is missing shows the edit again and disables it.
  switch (aspect_) {
    case ddInvisible:
      setVisible(defined);
      setEnabled(true);
      break;
    case ddDisabled:
      setVisible(true);
      setEnabled(defined);
      break;
    case ddNone: break;
  }
}

void TValueEditEx::SetDataDefAspect(TDataDefinedAspect aspect) {
  if (aspect == aspect_) return;
  if (aspect == ddNone) {
    RefreshDataDefinitionAspect(true);  // shown and enabled again under the old aspect
    aspect_ = ddNone;
    return;
  }
  aspect_ = aspect;
  RefreshDataDefinitionAspect(dataDefined_);
}

// ---- height ----

void TValueEditEx::AdjustHeight() { setFixedHeight(sizeHint().height()); }

void TValueEditEx::UpdateHeight() {
  if (autoSize_ && hasFrame()) {
    AdjustHeight();
    return;
  }
  // A fixed height sets both bounds, so both must be released.
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
}

void TValueEditEx::SetAutoSize(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  UpdateHeight();
}

void TValueEditEx::SetBorderStyle(bool single) {
  if (single == hasFrame()) return;
  // Set before UpdateHeight, which reads the frame to choose between a fixed and a free height.
  setFrame(single);
  UpdateHeight();
}

// ---- keys and focus ----

void TValueEditEx::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (AcquireValue()) {
        FocusNextControl();
        return;
      }
      QApplication::beep();
      // A refused write leaves the typed text in place, so the item's value is put back here.
      ShowItemValue();
      selectAll();
      return;
    case Qt::Key_Escape:
      ShowItemValue();
      selectAll();
      // Left unaccepted so that a parent, such as a dialog, can react to Escape too.
      event->ignore();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (!ArrowMoveFocus) break;
      MoveFocus(event->key() == Qt::Key_Down);
      return;
    case Qt::Key_Backspace:
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Delete:
      QLineEdit::keyPressEvent(event);
      return;
    default: break;
  }
  const std::optional<QChar> typed = qyl::controls::TypedCharacter(*event);
  if (!typed) {
    event->ignore();
    return;
  }
  // The second rule is true without an item, for a minimum below 0, or when both limits are 0;
  // limits of 0 and 100 make it false.
  qyl::controls::NumericKeyRules rules{0, true};
  if (const TQylNumber* number = Value())
    rules = {number->Precision(),
             number->ValueMin() < 0 || (number->ValueMin() == 0 && number->ValueMax() == 0)};
  if (const std::optional<QChar> accepted = qyl::controls::FilterNumericCharacter(*typed, *this, rules))
    insert(QString(*accepted));
}

void TValueEditEx::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // insert() replaces a selection, so the first accepted character overwrites the old number.
  selectAll();
}

void TValueEditEx::focusOutEvent(QFocusEvent* event) {
  if (qyl::controls::LeavesForAnotherControl(*event)) {
    // With Validation an unconfirmed text is dropped for the item's value; otherwise it is
    // written, and a refusal goes unreported.
    if (Validation && Value())
      ShowItemValue();
    else
      AcquireValue();
  }
  QLineEdit::focusOutEvent(event);
}
