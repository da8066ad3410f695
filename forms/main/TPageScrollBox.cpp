/*
 * Reports the minimum size of the contained widget, plus the frame on both sides, as the scroll
 * area's own minimum. A layout request from that widget makes the surrounding layout ask for it
 * again.
 */
#include "forms/main/TPageScrollBox.h"

#include <QEvent>

TPageScrollBox::TPageScrollBox(QWidget* parent) : QScrollArea(parent) {}

QSize TPageScrollBox::minimumSizeHint() const {
  if (!widget()) return QScrollArea::minimumSizeHint();
  const int frame = 2 * frameWidth();
  return widget()->minimumSizeHint().expandedTo(widget()->minimumSize()) + QSize(frame, frame);
}

// The pages' needs change with their contents and texts.
bool TPageScrollBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}
