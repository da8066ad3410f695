/*
 * Sends each key to one of two handlers, depending on whether the list is open. With the list
 * closed, keyPressEvent decides; with it open, the event filter on the view offers key presses to
 * ListKey first and passes on what that declines. Both sides share savedIndex_, the last confirmed
 * item: gaining the focus, Enter in the list or a choice made with the list closed sets it, and
 * Esc in the list goes back to it.
 */
#include "controls/TKeyComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

TKeyComboBox::TKeyComboBox(QWidget* parent) : QComboBox(parent) {
  view()->installEventFilter(this);
  // A change made with the list closed counts as confirmed, as if Enter followed it.
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (!PopupVisible()) {
      savedIndex_ = index;
      listActive_ = false;
    }
  });
}

bool TKeyComboBox::PopupVisible() const { return view()->isVisible(); }

void TKeyComboBox::showPopup() {
  listActive_ = true;
  QComboBox::showPopup();
}

void TKeyComboBox::hidePopup() {
  QComboBox::hidePopup();
  listActive_ = false;
}

void TKeyComboBox::focusInEvent(QFocusEvent* event) {
  listActive_ = false;
  savedIndex_ = currentIndex();
  QComboBox::focusInEvent(event);
}

void TKeyComboBox::focusOutEvent(QFocusEvent* event) {
  // The open list takes the focus itself; any other control closes it.
  const QWidget* now = QApplication::focusWidget();
  // Opening the list itself takes the focus with PopupFocusReason, so hiding on that reason would
  // close the list as it opens.
  if (event->reason() != Qt::PopupFocusReason && (!now || (now != view() && !view()->isAncestorOf(now))))
    hidePopup();
  QComboBox::focusOutEvent(event);
}

void TKeyComboBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      showPopup();
      return;
    // Consumed here because the base class would step the selection on Page Up and Page Down.
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right:
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      StepFocus(event->key() == Qt::Key_Down);
      return;
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Escape:
      QComboBox::keyPressEvent(event);
      return;
    default:
      return;  // typing does not change the selection
  }
}

// Keys of the open list.
bool TKeyComboBox::ListKey(QKeyEvent* event) {
  const int last = count() - 1;
  const int row = view()->currentIndex().row();
  switch (event->key()) {
    case Qt::Key_Escape:
      // Returning true keeps Esc from the view. A savedIndex_ still at -1 leaves the box with
      // nothing selected.
      hidePopup();
      setCurrentIndex(savedIndex_);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      savedIndex_ = row;
      return false;  // the list takes the item and closes
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const bool up = event->key() == Qt::Key_Up;
      // Only the end rows wrap: with five items, Down on row 4 goes to 0 and Up on row 0 goes to
      // 4. Other rows, and an empty list (last is -1), are left to the view.
      if (last < 0 || row != (up ? 0 : last)) return false;
      view()->setCurrentIndex(model()->index(up ? last : 0, modelColumn(), rootModelIndex()));
      return true;
    }
    case Qt::Key_Left: case Qt::Key_Right:
      return true;
    default:
      return false;
  }
}

bool TKeyComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress && ListKey(static_cast<QKeyEvent*>(event)))
    return true;
  return QComboBox::eventFilter(watched, event);
}
