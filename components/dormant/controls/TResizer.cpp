/*
 * Turns mouse events on a control into moves and resizes in grid steps. An event filter on the
 * control, or on its viewport, feeds it: a move without a drag finds the zone under the pointer
 * and sets its cursor, a press fixes the anchor, and later moves turn the distance from that
 * anchor into a new geometry. The zone found while hovering therefore decides what the next drag
 * does. Attaching saves the target's mouse tracking and letting go restores it, while locking
 * leaves the filter in place and merely passes events on.
 */
#include "dormant/controls/TResizer.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <algorithm>

#include "dormant/items/DataMessages.h"

namespace {

constexpr int kMinimumSide = 6;

// A false edge flag sets no condition, so the rule for the left edge also fits a point in a left
// corner.
struct ZoneRule {
  TResizer::Zone zone;
  bool nearLeft, nearRight, nearTop, nearBottom;  // the edges the point must be near
  TResizer::TResizingMode needs;
  Qt::CursorShape cursor;
};

// Tried in this order; the first whose edges and modes match names the zone.
constexpr TResizer::TResizingKind kCorner = TResizer::raCorner;
// Corners come before edges because a corner point fits an edge rule as well, and the row without
// edges comes last because it fits any point. Zones that shift the control's left or top also need
// raMove; 2, 4 and 7 leave that origin where it is.
const ZoneRule kZones[] = {
    {5, true, false, true, false, TResizer::TResizingMode(kCorner) | TResizer::raMove, Qt::SizeFDiagCursor},
    {7, false, true, false, true, TResizer::TResizingMode(kCorner), Qt::SizeFDiagCursor},
    {6, true, false, false, true, TResizer::TResizingMode(kCorner) | TResizer::raMove, Qt::SizeBDiagCursor},
    {8, false, true, true, false, TResizer::TResizingMode(kCorner) | TResizer::raMove, Qt::SizeBDiagCursor},
    {3, true, false, false, false, TResizer::TResizingMode(TResizer::raHorizontal) | TResizer::raMove, Qt::SizeHorCursor},
    {4, false, true, false, false, TResizer::TResizingMode(TResizer::raHorizontal), Qt::SizeHorCursor},
    {1, false, false, true, false, TResizer::TResizingMode(TResizer::raVertical) | TResizer::raMove, Qt::SizeVerCursor},
    {2, false, false, false, true, TResizer::TResizingMode(TResizer::raVertical), Qt::SizeVerCursor},
    {9, false, false, false, false, TResizer::TResizingMode(TResizer::raMove), Qt::SizeAllCursor},
};

Qt::CursorShape ZoneCursor(TResizer::Zone zone) {
  for (const ZoneRule& rule : kZones)
    if (rule.zone == zone) return rule.cursor;
  return Qt::ArrowCursor;
}

}  // namespace

TResizer::TResizer(QObject* owner, QWidget* control) : QObject(owner) {
  setObjectName(QStringLiteral("Resizer"));
  Attach(control);
}

TResizer::~TResizer() {
  // A control that owns its resizer is being destroyed itself: nothing to give back.
  if (control_ && parent() != control_) Attach(nullptr);
}

void TResizer::SetResizingDistance(int border) {
  if (border < 0) return;
  if (control_ && border >= std::min(control_->width(), control_->height())) return;
  border_ = border;
}

// Kept at 1 or more because Snap divides by it.
void TResizer::SetGridSpacing(int spacing) { grid_ = std::max(spacing, 1); }

void TResizer::SetLockControl(bool locked) {
  dragging_ = false;
  locked_ = locked;
  if (target_) target_->unsetCursor();
}

// ---- the control ----

QWidget* TResizer::EventTarget() const {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(control_.data())) return area->viewport();
  return control_;
}

// The old control is released first, while target_ and targetTracked_ still describe it; only then
// are they overwritten for the new one.
void TResizer::Attach(QWidget* control) {
  if (control_) disconnect(control_, &QObject::destroyed, this, nullptr);
  if (target_) {
    target_->removeEventFilter(this);
    target_->setMouseTracking(targetTracked_);
    target_->unsetCursor();
  }
  control_ = control;
  target_ = EventTarget();
  dragging_ = false;
  zone_ = 0;
  if (!control_) return;
  connect(control_, &QObject::destroyed, this, &TResizer::ControlGone);
  // Read before tracking is switched on, or the release would give back true instead of the
  // target's own setting.
  targetTracked_ = target_->hasMouseTracking();
  target_->setMouseTracking(true);  // moves without a button reach the filter only so
  target_->installEventFilter(this);
}

// Locks as well, so a control attached later is left alone until the resizer is unlocked.
void TResizer::ControlGone() {
  control_ = nullptr;
  target_ = nullptr;
  dragging_ = false;
  zone_ = 0;
  locked_ = true;
}

void TResizer::SendToControl(unsigned msg, intptr_t wParam, intptr_t lParam) {
  if (auto* receiver = dynamic_cast<TDataMessageReceiver*>(control_.data()))
    receiver->Perform(msg, wParam, lParam);
}

// ---- mouse ----

bool TResizer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != target_ || locked_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove:
      MouseMove(static_cast<QMouseEvent&>(*event));
      return true;
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      MouseDown(static_cast<QMouseEvent&>(*event));
      return true;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      MouseUp();
      return true;
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !FixDblClick) break;
      // Qt sends the second press of a double click as this event, so it ends the editing instead
      // of starting another drag.
      SetLockControl(true);
      return true;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

TResizer::Zone TResizer::ZoneAt(QPoint at) const {
  const int w = target_->width();
  const int h = target_->height();
  const bool left = at.x() < border_;
  const bool right = at.x() > w - border_;
  const bool top = at.y() < border_;
  const bool bottom = at.y() > h - border_;
  // With the default modes, horizontal and move, a point in the top left corner fails zone 5 for
  // lack of raCorner and becomes 3, while one on the top edge alone fails 1 and becomes 9, a move.
  for (const ZoneRule& rule : kZones) {
    if ((rule.nearLeft && !left) || (rule.nearRight && !right) || (rule.nearTop && !top) ||
        (rule.nearBottom && !bottom))
      continue;
    if ((mode_ & rule.needs) == rule.needs) return rule.zone;
  }
  return 0;
}

void TResizer::ShowZoneCursor() {
  if (zone_ == 0)
    target_->unsetCursor();
  else
    target_->setCursor(ZoneCursor(zone_));
}

void TResizer::MouseDown(const QMouseEvent& event) {
  if (!mode_) return;
  anchor_ = event.position().toPoint();
  dragging_ = true;
  // The receiver gets the zone and the anchor packed into one number, x in the low 16 bits: (100,
  // 20) gives 20 * 65536 + 100 = 1310820.
  if (zone_ != 0)
    SendToControl(WM_STARTRESIZING, zone_, (anchor_.x() & 0xFFFF) | ((anchor_.y() & 0xFFFF) << 16));
}

void TResizer::MouseMove(const QMouseEvent& event) {
  const QPoint at = event.position().toPoint();
  if (!dragging_) {
    zone_ = ZoneAt(at);
    ShowZoneCursor();
    return;
  }
  const int x = at.x();
  const int y = at.y();
  int& ax = anchor_.rx();
  int& ay = anchor_.ry();
  // Positions are relative to the control. When its right or bottom edge moves, the anchor must
  // follow by the snapped step and keep the remainder: on a grid of 10, anchor 95 and pointer 108
  // widen by 10 and leave the anchor at 105. When the left or top edge moves, the origin itself
  // shifts under the pointer, so that anchor stays.
  switch (zone_) {
    case 1: DoResize(0, false, ay - y, true); break;
    case 2:
      DoResize(0, false, y - ay, false);
      ay += Snap(y - ay);
      break;
    case 3: DoResize(ax - x, true, 0, false); break;
    case 4:
      DoResize(x - ax, false, 0, false);
      ax += Snap(x - ax);
      break;
    case 5: DoResize(ax - x, true, ay - y, true); break;
    case 6:
      DoResize(ax - x, true, y - ay, false);
      ay += Snap(y - ay);
      break;
    case 7:
      DoResize(x - ax, false, y - ay, false);
      ax += Snap(x - ax);
      ay += Snap(y - ay);
      break;
    case 8:
      DoResize(x - ax, false, ay - y, true);
      ax += Snap(x - ax);
      break;
    case 9:
      // The resulting position is snapped here, not the distance: x 43 dragged by 14 gives 57 and
      // lands on 50.
      DoMove(std::max(0, Snap(control_->x() + x - ax)), std::max(0, Snap(control_->y() + y - ay)));
      break;
    default: break;
  }
}

void TResizer::MouseUp() {
  SendToControl(WM_ENDRESIZING, 0, 0);
  zone_ = 0;
  dragging_ = false;
  target_->unsetCursor();
}

// ---- the control's place ----

void TResizer::DoMove(int left, int top) {
  if (OnMove) OnMove(this, left, top);
  control_->move(left, top);
}

void TResizer::DoResize(int dx, bool fromLeft, int dy, bool fromTop) {
  const QRect before = control_->geometry();
  if (OnResize) OnResize(this, dx, dy);
  // One axis: the near edge moves (its position stops at 0, the size then kept) or the far edge.
  const auto axis = [this](int position, int size, int delta, bool fromNear, int& newPosition,
                           int& newSize) {
    // Snap cuts towards zero, so 14 becomes 10 and -7 becomes 0. From the near edge, position 50
    // and size 100 then become 40 and 110.
    delta = Snap(delta);
    newPosition = position;
    newSize = size;
    if (!fromNear)
      newSize += delta;
    else if (position - delta < 0)
      newPosition = 0;
    else {
      newPosition = position - delta;
      newSize += delta;
    }
    newSize = std::max(newSize, kMinimumSide);
  };
  int left = 0, width = 0, top = 0, height = 0;
  axis(before.x(), before.width(), dx, fromLeft, left, width);
  axis(before.y(), before.height(), dy, fromTop, top, height);
  if (width != before.width() || height != before.height()) control_->resize(width, height);
  if (left != before.x() || top != before.y()) control_->move(left, top);
}

// ---- TComponentResizer ----

TComponentResizer::TComponentResizer(QObject* owner) : TResizer(owner, nullptr) {}

// Locking first ends a running drag and clears the old control's cursor. With no new control the
// resizer stays locked, and so does the next one attached.
void TComponentResizer::SetOwner(QWidget* control) {
  const bool locked = Locked();
  SetLockControl(true);
  Attach(control);
  if (control) SetLockControl(locked);
}
