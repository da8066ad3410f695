// The run-time resizer on a plain control: zones and cursors, snapped resizing from each side,
// moves that stop at 0, the lock, and the messages a drag sends to the control.
#include <QTableView>
#include <vector>

#include "tests/components/dormant/DormantFixture.h"
#include "tests/components/dormant/WidgetFixture.h"
#include "dormant/controls/TResizer.h"

namespace {

// A control that records its messages and the mouse presses that reach it.
class Control : public QWidget, public TDataMessageReceiver {
 public:
  explicit Control(QWidget* parent) : QWidget(parent) {}
  // Every message is kept in arrival order and answered with 0, so a test can compare the whole
  // sequence with one equality.
  intptr_t Perform(unsigned msg, intptr_t wParam, intptr_t lParam) override {
    Messages.push_back({msg, wParam, lParam});
    return 0;
  }
  std::vector<Message> Messages;
  int Presses = 0;

 protected:
  // The count rises only when an event gets past the resizer, which makes it the measure of what
  // was held back.
  void mousePressEvent(QMouseEvent*) override { ++Presses; }
  void mouseDoubleClickEvent(QMouseEvent*) override { ++Presses; }
};

class Resizer : public DormantWidgetTest {
 protected:
  // `control` is declared before `resizer`, so it exists when the resizer attaches to it and is
  // destroyed after it.
  Resizer() : control(&window), resizer(&control, &control) {
    control.setGeometry(5, 5, 100, 30);
    // A new resizer is locked and would let the mouse events through, so the fixture unlocks it
    // for the drag tests.
    resizer.SetLockControl(false);
  }
  // Hovers at `from`, presses there, then moves through `to`.
  void Drag(QPoint from, std::initializer_list<QPoint> to) {
    // All points are in the control's own coordinates at the moment of sending, also after an
    // earlier step has moved or resized it.
    Mouse(&control, QEvent::MouseMove, from);
    Mouse(&control, QEvent::MouseButtonPress, from);
    for (QPoint at : to) Mouse(&control, QEvent::MouseMove, at);
  }

  Control control;
  TResizer resizer;
};

TEST_F(Resizer, StartsLockedOnItsControlWithTheGivenDefaults) {
  TResizer fresh(&control, &control);
  EXPECT_TRUE(fresh.Locked());
  EXPECT_EQ(fresh.objectName(), "Resizer");
  EXPECT_EQ(fresh.ResizingBorder(), 8);
  EXPECT_EQ(fresh.GridDimension(), 10);
  EXPECT_EQ(fresh.ResizingMode(), TResizer::raHorizontal | TResizer::raMove);
  EXPECT_TRUE(control.hasMouseTracking());
  // A spacing of 0 is raised to 1, so snapping still has a step to work with.
  fresh.SetGridSpacing(0);
  EXPECT_EQ(fresh.GridDimension(), 1);
  fresh.SetResizingDistance(30);  // the control's smaller side
  // Both refused values, 30 for reaching the control's height and -1 for being negative, leave the
  // border at its earlier 8.
  fresh.SetResizingDistance(-1);
  EXPECT_EQ(fresh.ResizingBorder(), 8);
}

TEST_F(Resizer, ZonesAndTheirCursors) {
  resizer.SetResizingMode(TResizer::raHorizontal | TResizer::raVertical | TResizer::raCorner | TResizer::raMove);
  // With a border of 8 on a 100 x 30 control, {2, 2} is near both left and top and gives corner 5,
  // {2, 15} is near the left side only and gives 3, and {50, 15} is at least 15 from every side
  // and gives the move zone 9.
  const struct { QPoint at; int zone; Qt::CursorShape cursor; } cases[] = {
      {{2, 2}, 5, Qt::SizeFDiagCursor},  {{98, 28}, 7, Qt::SizeFDiagCursor},
      {{2, 28}, 6, Qt::SizeBDiagCursor}, {{98, 2}, 8, Qt::SizeBDiagCursor},
      {{2, 15}, 3, Qt::SizeHorCursor},   {{98, 15}, 4, Qt::SizeHorCursor},
      {{50, 2}, 1, Qt::SizeVerCursor},   {{50, 28}, 2, Qt::SizeVerCursor},
      {{50, 15}, 9, Qt::SizeAllCursor},
  };
  for (const auto& c : cases) {
    Mouse(&control, QEvent::MouseMove, c.at);
    EXPECT_EQ(resizer.ActiveZone(), c.zone) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(control.cursor().shape(), c.cursor);
  }
  resizer.SetResizingMode(TResizer::raHorizontal);  // the left edge needs raMove too
  Mouse(&control, QEvent::MouseMove, {2, 15});
  EXPECT_EQ(resizer.ActiveZone(), 0);
  EXPECT_EQ(control.cursor().shape(), Qt::ArrowCursor);
  // The right edge needs no raMove, since growing there leaves the control's position alone.
  Mouse(&control, QEvent::MouseMove, {98, 15});
  EXPECT_EQ(resizer.ActiveZone(), 4);
}

TEST_F(Resizer, TheRightEdgeGrowsByWholeGridStepsAndMovesItsAnchor) {
  Drag({98, 15}, {{112, 15}});
  EXPECT_EQ(control.width(), 110);  // 14 pixels: one step of 10
  // The anchor went from 98 to 108, by the step taken and not to the mouse at 112, so the 4 pixels
  // left over still count: 118 - 108 = 10.
  Mouse(&control, QEvent::MouseMove, {118, 15});  // 6 more: 10 past the moved anchor
  EXPECT_EQ(control.width(), 120);
  EXPECT_EQ(control.x(), 5);
  Mouse(&control, QEvent::MouseButtonRelease, {118, 15});
  // The start message carries the zone in wParam and the press point in lParam, x in the low 16
  // bits and y above them. The moves between press and release send nothing.
  EXPECT_EQ(control.Messages, (std::vector<Message>{{WM_STARTRESIZING, 4, 98 | (15 << 16)},
                                                    {WM_ENDRESIZING, 0, 0}}));
  EXPECT_EQ(resizer.ActiveZone(), 0);
  EXPECT_EQ(control.Presses, 0);
}

TEST_F(Resizer, TheLeftEdgeStopsAtZeroKeepingTheWidthAndNoSideGoesUnderSix) {
  // The mouse goes 20 to the left, which would put x at 5 - 20 = -15. It stops at 0, and the width
  // does not take up the difference.
  Drag({2, 15}, {{-18, 15}});
  EXPECT_EQ(control.x(), 0);
  EXPECT_EQ(control.width(), 100);
  // The release ends the first drag, so that the next one starts from the new geometry.
  Mouse(&control, QEvent::MouseButtonRelease, {-18, 15});

  control.setGeometry(40, 5, 13, 30);
  // At width 13, x = 10 is 3 from the right side and more than 8 from the left, so the right edge
  // is taken. The resulting 3 is raised to the minimum of 6.
  Drag({10, 15}, {{0, 15}});  // 13 - 10 = 3
  EXPECT_EQ(control.width(), 6);
}

TEST_F(Resizer, MovesSnapStopAtZeroAndAskOnMove) {
  int asked = 0;
  // The handler gets the position by reference after snapping and the stop at 0, and what it
  // writes is what the control takes: top 5 snaps to 0, and the handler makes it 1.
  resizer.OnMove = [&](TResizer*, int& left, int& top) {
    ++asked;
    top += 1;
    EXPECT_GE(left, 0);
  };
  Drag({50, 15}, {{77, 15}});
  EXPECT_EQ(control.pos(), QPoint(30, 1));  // 5 + 27 and 5 snapped, then the handler's top
  Mouse(&control, QEvent::MouseButtonRelease, {77, 15});
  // From (30, 1) the drag asks for (-70, -64). Both become 0 before the handler adds its 1 to top.
  Drag({50, 15}, {{-50, -50}});
  EXPECT_EQ(control.pos(), QPoint(0, 1));
  // Each drag has one move after the press, and only that move asks; hover, press and release do
  // not.
  EXPECT_EQ(asked, 2);
}

TEST_F(Resizer, LockedEveryEventReachesTheControlAndADoubleClickLocks) {
  resizer.SetLockControl(true);
  Mouse(&control, QEvent::MouseButtonPress, {50, 15});
  EXPECT_EQ(control.Presses, 1);
  resizer.SetLockControl(false);
  Mouse(&control, QEvent::MouseButtonPress, {50, 15});
  Mouse(&control, QEvent::MouseButtonRelease, {50, 15});
  EXPECT_EQ(control.Presses, 1);
  Mouse(&control, QEvent::MouseButtonDblClick, {50, 15});
  EXPECT_TRUE(resizer.Locked());
  EXPECT_EQ(control.Presses, 1);  // the double click that locked it is not passed on

  resizer.SetLockControl(false);
  resizer.FixDblClick = false;
  // Without FixDblClick the double click is an ordinary event: the lock stays off and the control
  // counts it.
  Mouse(&control, QEvent::MouseButtonDblClick, {50, 15});
  EXPECT_FALSE(resizer.Locked());
  EXPECT_EQ(control.Presses, 2);
}

TEST_F(Resizer, AScrollAreaIsWatchedThroughItsViewport) {
  QTableView grid(&window);
  grid.setGeometry(0, 0, 100, 60);
  TResizer onGrid(&grid, &grid);
  onGrid.SetLockControl(false);
  EXPECT_TRUE(grid.viewport()->hasMouseTracking());
  // The viewport's width is asked for, since frame and headers can take part of the 100. Two
  // pixels from its right side lie inside the border of 8.
  Mouse(grid.viewport(), QEvent::MouseMove, {grid.viewport()->width() - 2, 20});
  EXPECT_EQ(onGrid.ActiveZone(), 4);
}

TEST_F(Resizer, AComponentResizerMovesFromControlToControlKeepingItsLock) {
  resizer.SetLockControl(true);  // the control's own resizer lets everything through
  Control other(&window);
  TComponentResizer roaming(&window);
  EXPECT_EQ(roaming.Component(), nullptr);
  roaming.SetOwner(&other);
  EXPECT_TRUE(other.hasMouseTracking());
  roaming.SetLockControl(false);
  // The new owner inherits the unlocked state, while the old one loses the mouse tracking that the
  // resizer had switched on.
  roaming.SetOwner(&control);
  EXPECT_FALSE(roaming.Locked());
  EXPECT_FALSE(other.hasMouseTracking());
  Drag({50, 15}, {{70, 15}});
  // 25 lies halfway between two steps and goes down to 20.
  EXPECT_EQ(control.x(), 20);  // 5 + 20, snapped
  // Without an owner the resizer falls back to locked.
  roaming.SetOwner(nullptr);
  EXPECT_TRUE(roaming.Locked());
}

}  // namespace
