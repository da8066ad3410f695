/*
 * Ties the selected index of a drop-down list to a numeric item. Values from the device or from
 * messages pass through SelectValue, which selects without writing; choices by the user arrive
 * through the activated signal in Commit, which writes. Both record savedIndex_, the index that
 * Escape in the open list goes back to. Keys of the open list are caught by an event filter on its
 * view, those of the closed list by keyPressEvent.
 */
#include "dormant/controls/TQylComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <cmath>

#include "dormant/controls/ItemReading.h"

TQylComboBox::TQylComboBox(QWidget* parent)
    : QComboBox(parent), caption_(new qyl::controls::CaptionLabel(this, true)),
      resizer_(new TResizer(this, this)) {
  setEditable(false);
  // The open list's view gets the keys, not this widget, so ListKey can see them only through a
  // filter.
  view()->installEventFilter(this);
  // A choice in the list, by the wheel or by a typed letter; never one made in code.
  connect(this, &QComboBox::activated, this, &TQylComboBox::Commit);
}

namespace {
const QString kLabelPath = QStringLiteral("->ComboLabel->Caption");
QString ItemPath(int i) { return QStringLiteral("->Items->Strings[%1]").arg(i); }
}  // namespace

// ---- the translator ----

QList<TTranslatableComponent::Text> TQylComboBox::TranslatableTexts() const {
  QList<Text> texts;
  for (int i = 0; i < count(); ++i) texts.append({ItemPath(i), itemText(i), true});
  return texts + caption_->CaptionTexts(kLabelPath);
}

void TQylComboBox::SetTranslatedText(const QString& path, const QString& text) {
  for (int i = 0; i < count(); ++i)
    if (path == ItemPath(i)) setItemText(i, text);
  caption_->SetCaptionText(path, kLabelPath, text);
}

// ---- the item ----

bool TQylComboBox::SelectValue(double value) {
  // NaN and negative values clear the selection, even one as small as -0.3 that would round to 0.
  if (std::isnan(value) || value < 0) {
    setCurrentIndex(-1);
    savedIndex_ = -1;
    return false;
  }
  // Halves round up: 1.4 selects index 1 and 2.5 index 3. The comparison with count() is made on
  // the double, so a huge value is never cast to int.
  const double index = std::trunc(value + 0.5);
  setCurrentIndex(index < count() ? static_cast<int>(index) : -1);
  savedIndex_ = currentIndex();
  return true;
}

bool TQylComboBox::InitData() {
  if (!Value()) return true;
  const qyl::dormant::ItemRead item = qyl::dormant::ReadFromDevice(*Value());
  // SelectValue stands first so that the held value is shown even when the read failed; the other
  // order would skip it.
  return SelectValue(item.value) && item.read;
}

intptr_t TQylComboBox::Perform(unsigned msg, intptr_t wParam, intptr_t) {
  switch (msg) {
    case WM_DATAAVAILABLE:
      qyl::dormant::TakeRawValue(Value(), wParam);
      [[fallthrough]];
    case WM_DATACHANGED:
      if (Value()) SelectValue(Value()->GetDouble());
      break;
    default: break;
  }
  return 0;
}

// Qt raises activated even when the entry already selected is chosen again, so that choice writes
// too.
void TQylComboBox::Commit(int index) {
  choosing_ = false;
  savedIndex_ = index;
  if (Value()) Value()->SetData(index);
}

// ---- the list ----

void TQylComboBox::showPopup() {
  choosing_ = true;
  QComboBox::showPopup();
}

void TQylComboBox::hidePopup() {
  QComboBox::hidePopup();
  choosing_ = false;
}

// Keys of the open list: Esc returns to the index written last, Up and Down wrap.
bool TQylComboBox::ListKey(const QKeyEvent& event) {
  const int last = count() - 1;
  const int row = view()->currentIndex().row();
  switch (event.key()) {
    case Qt::Key_Escape:
      hidePopup();
      // setCurrentIndex raises no activated, so going back writes nothing to the item.
      setCurrentIndex(savedIndex_);
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const bool up = event.key() == Qt::Key_Up;
      // Only the edge rows are handled here: in a list of five, Up on row 0 goes to row 4 and Down
      // on row 4 to row 0. On other rows, and in an empty list, the view handles the key itself.
      if (last < 0 || row != (up ? 0 : last)) return false;
      view()->setCurrentIndex(model()->index(up ? last : 0, modelColumn(), rootModelIndex()));
      return true;
    }
    case Qt::Key_Left:
    // Swallowed so that the view does not act on them.
    case Qt::Key_Right: return true;
    default: return false;
  }
}

bool TQylComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress && ListKey(static_cast<QKeyEvent&>(*event)))
    return true;
  return QComboBox::eventFilter(watched, event);
}

// ---- keys and focus of the closed list ----

void TQylComboBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: showPopup(); return;
    // These keys are dropped so that they cannot change the index, and with it the item, by
    // accident.
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right: return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Without ArrowMoveFocus the base class steps through the entries, and each step writes like
      // any other choice.
      if (!ArrowMoveFocus) break;
      MoveFocus(event->key() == Qt::Key_Down);
      return;
    default: break;
  }
  QComboBox::keyPressEvent(event);  // a typed letter selects and counts as chosen
}

void TQylComboBox::focusInEvent(QFocusEvent* event) {
  choosing_ = false;
  // Escape returns to the index found on entry, even if code selected it without a write.
  savedIndex_ = currentIndex();
  QComboBox::focusInEvent(event);
}

void TQylComboBox::focusOutEvent(QFocusEvent* event) {
  // The open list takes the focus itself; any other control closes it.
  const QWidget* now = QApplication::focusWidget();
  if (event->reason() != Qt::PopupFocusReason && (!now || (now != view() && !view()->isAncestorOf(now))))
    hidePopup();
  QComboBox::focusOutEvent(event);
}
