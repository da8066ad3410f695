// Lets the user move and resize a control with the mouse at run time, on a grid of pixels. The
// resizer filters the control's mouse events (its viewport's for a scroll area such as a grid):
// near the edges and corners it shows sizing cursors, a drag there resizes the control, a drag
// elsewhere moves it. While locked (as it starts) every event reaches the control unchanged.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QMouseEvent;

class TResizer : public QObject {
  Q_OBJECT
  Q_PROPERTY(int ResizingBorder READ ResizingBorder WRITE SetResizingDistance)
  Q_PROPERTY(TResizingMode ResizingMode READ ResizingMode WRITE SetResizingMode)
  Q_PROPERTY(int GridDimension READ GridDimension WRITE SetGridSpacing)
  Q_PROPERTY(bool FixDblClick MEMBER FixDblClick)

 public:
  enum TResizingKind { raVertical = 0x1, raHorizontal = 0x2, raCorner = 0x4, raMove = 0x8 };
  Q_DECLARE_FLAGS(TResizingMode, TResizingKind)
  Q_FLAG(TResizingMode)

  // Where a drag starts: 0 none, 1 top, 2 bottom, 3 left, 4 right, 5 top-left, 6 bottom-left,
  // 7 bottom-right, 8 top-right edge or corner, 9 anywhere else (a move).
  using Zone = int;

  // (sender, left and top the control moves to, both changeable)
  using MoveEvent = std::function<void(TResizer*, int&, int&)>;
  // (sender, the raw horizontal and vertical deltas)
  using ResizeEvent = std::function<void(TResizer*, int, int)>;

  // Controls `control` when one is given; the resizer is then the owner's child.
  TResizer(QObject* owner, QWidget* control);
  ~TResizer() override;

  int ResizingBorder() const { return border_; }
  void SetResizingDistance(int border);  // negative, or not below the control's smaller side: ignored
  TResizingMode ResizingMode() const { return mode_; }
  void SetResizingMode(TResizingMode mode) { mode_ = mode; }
  int GridDimension() const { return grid_; }
  void SetGridSpacing(int spacing);  // 0 or less becomes 1
  bool Locked() const { return locked_; }
  void SetLockControl(bool locked);
  QWidget* Control() const { return control_; }
  Zone ActiveZone() const { return zone_; }

  bool FixDblClick = true;
  MoveEvent OnMove;
  ResizeEvent OnResize;

 protected:
  virtual void DoMove(int left, int top);
  virtual void DoResize(int dx, bool fromLeft, int dy, bool fromTop);
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Takes over the mouse events of `control` (none: lets the current one go).
  void Attach(QWidget* control);

 private:
  QWidget* EventTarget() const;  // the control, or its viewport
  Zone ZoneAt(QPoint at) const;
  void ShowZoneCursor();
  void MouseDown(const QMouseEvent& event);
  void MouseMove(const QMouseEvent& event);
  void MouseUp();
  int Snap(int delta) const { return grid_ * (delta / grid_); }
  void SendToControl(unsigned msg, intptr_t wParam, intptr_t lParam);
  void ControlGone();

  QPointer<QWidget> control_;
  QPointer<QWidget> target_;
  bool targetTracked_ = false;  // the target's own mouse tracking, given back on release
  int border_ = 8;
  TResizingMode mode_ = TResizingMode(raHorizontal) | raMove;
  int grid_ = 10;
  QPoint anchor_;
  bool dragging_ = false;
  Zone zone_ = 0;
  bool locked_ = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TResizer::TResizingMode)

// A resizer that starts with no control and is attached to any control through `Component`.
class TComponentResizer : public TResizer {
  Q_OBJECT
  Q_PROPERTY(QWidget* Component READ Component WRITE SetOwner)

 public:
  explicit TComponentResizer(QObject* owner);

  QWidget* Component() const { return Control(); }
  // Lets the previous control go and takes over `control`, keeping the lock as it was.
  void SetOwner(QWidget* control);
};
