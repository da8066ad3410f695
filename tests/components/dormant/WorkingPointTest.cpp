// The working point: the interval search, the marker and the interpolation as pure functions,
// then on a grid with its repeat suppression and its defined answers for odd references.
#include "dormant/grid/GridSizing.h"
#include "dormant/grid/WorkingPointMath.h"
#include "tests/components/dormant/GridFixture.h"

namespace {

using qyl::dormant::FindInterval;
using qyl::dormant::MarkerCoordinate;

TEST(WorkingPointMath, TheIntervalAndTheMarkerFollowTheValue) {
  const std::vector<double> references{0, 10, 20};
  // The bounds are the midpoints to the neighbouring references, and beyond the last one 20 %
  // more: 20 * 1.2 = 24. The marker runs from 100 to 120 below the reference and from 120 to 140
  // above it, so 14 gives 120 + 20 * (14 - 10) / (15 - 10) = 136. A value beyond the outer bound
  // stays at the end, and 5, on the border of two intervals, belongs to the upper one.
  const struct { double value; int active; double lo, cur, hi; int x; } cases[] = {
      {14, 1, 5, 10, 15, 136}, {25, 2, 15, 20, 24, 140}, {-1, 0, 0, 0, 5, 100},
      {5, 1, 5, 10, 15, 100},  {10, 1, 5, 10, 15, 120}, {7.5, 1, 5, 10, 15, 110},
  };
  for (const auto& c : cases) {
    const qyl::dormant::ReferenceInterval interval = FindInterval(references, c.value);
    EXPECT_EQ(interval.active, c.active) << c.value;
    EXPECT_DOUBLE_EQ(interval.lo, c.lo) << c.value;
    EXPECT_DOUBLE_EQ(interval.cur, c.cur) << c.value;
    EXPECT_DOUBLE_EQ(interval.hi, c.hi) << c.value;
    EXPECT_EQ(MarkerCoordinate(interval, c.value, 100, 140), c.x) << c.value;
  }
  // The 20 % is taken from the size of the reference and always points outwards: -10 - 2 = -12
  // below the first one, -10 + 2 = -8 above the last one.
  EXPECT_DOUBLE_EQ(FindInterval({-10, 10}, -20).lo, -12);  // 20 % beyond a negative reference
  EXPECT_DOUBLE_EQ(FindInterval({-20, -10}, 0).hi, -8);
  const qyl::dormant::ReferenceInterval single = FindInterval({7}, 100);
  EXPECT_EQ(single.active, 0);
  EXPECT_EQ(MarkerCoordinate(single, 100, 100, 140), 120);  // the middle, whatever the value
}

TEST(WorkingPointMath, InterpolationTakesTheNeighbourOnTheValuesSide) {
  const std::vector<double> references{0, 10, 20};
  const std::vector<double> map{100, 200, 400};
  // The values come through a function of the index, so the same interpolation can serve a row or
  // a column.
  const auto at = [&](int i) { return map[static_cast<size_t>(i)]; };
  // 14 lies above reference 10, so the upper neighbour is used: 200 + 4 * (400 - 200) / 10 = 280.
  EXPECT_DOUBLE_EQ(qyl::dormant::InterpolateAlong(references, 1, 14, at), 280);
  // 6 lies below it, so the lower neighbour is used: 200 - 4 * (200 - 100) / 10 = 160.
  EXPECT_DOUBLE_EQ(qyl::dormant::InterpolateAlong(references, 1, 6, at), 160);
  // Beyond the outer references there is no neighbour on that side, and the cell's own value is
  // returned; the same holds for -1 below.
  EXPECT_DOUBLE_EQ(qyl::dormant::InterpolateAlong(references, 2, 25, at), 400);
  EXPECT_DOUBLE_EQ(qyl::dormant::InterpolateAlong(references, 0, -1, at), 100);
  EXPECT_DOUBLE_EQ(qyl::dormant::InterpolateAlong({0, 10, 10}, 1, 14, at), 200);  // equal neighbour
}

TEST(GridSizing, TheFirstCellNeverFallsUnderFivePixels) {
  // Four cells in 20 pixels would come out under 5 each, so all are set to 5 and the layout
  // reports a client size of 25, more than was asked for.
  const qyl::dormant::AxisLayout layout = qyl::dormant::FitToClient(4, 20, 4, {});
  EXPECT_EQ(layout.sizes, (std::vector<int>{5, 5, 5, 5}));
  EXPECT_EQ(layout.client, 4 + 15 + 6);
  const qyl::dormant::AxisLayout even = qyl::dormant::FitToClient(4, 204, 4, {});
  // 204 less 5 leaves 199: three cells take 50 and the first takes the remaining 49.
  EXPECT_EQ(even.sizes, (std::vector<int>{49, 50, 50, 50}));
  EXPECT_EQ(even.client, 204);
  const qyl::dormant::AxisLayout shares = qyl::dormant::FitToClient(2, 102, 2, {0.25, 0.75});
  EXPECT_EQ(shares.sizes, (std::vector<int>{24, 75}));
}

class WorkingPoint : public GridTest {
 protected:
  void SetUp() override {
    // The base sets the grid up, so it has to run before anything here uses `grid`.
    GridTest::SetUp();
    // Two rows of three columns: 100, 200, 400 and below them 1000, 2000, 4000.
    Fill({100, 200, 400, 1000, 2000, 4000});
    grid->RowReferences()->SetType(TGridReference::rtNone);  // only the column axis
    ShowWindow();
  }
  int ExpectedX(int activeCol, double fraction) const {  // fraction of the cell's width
    // The active column counts data cells from 0, while CellRect also counts the header, hence the
    // 1.
    const QRect cell = grid->CellRect(activeCol + 1, 1);
    return cell.x() + static_cast<int>(cell.width() * fraction);
  }
};

TEST_F(WorkingPoint, ThePointPlacesTheMarkerAndInterpolatesOnOneAxis) {
  EXPECT_FALSE(grid->WorkingPoint()->Enabled);  // moved by the application all the same
  // The first argument selects the axis: 1 moves the point along the columns, 2 along the rows.
  grid->SetCursorPosition(1, 14);
  EXPECT_EQ(grid->ActiveCol(), 1);
  const QRect cell = grid->CellRect(2, 1);
  const int right = cell.x() + cell.width();
  // In the right half, from 10 to 15, the value 14 is (15 - 14) / 5 = 0.2 short of the end, so the
  // marker lies that part of half a cell before the right side.
  EXPECT_EQ(grid->MarkerPosition(), QPoint(static_cast<int>(right - (cell.width() / 2) * 0.2), cell.y()));
  EXPECT_DOUBLE_EQ(grid->GetInterpolatedValue(), 280);
  grid->SetCursorPosition(1, 25);
  EXPECT_EQ(grid->MarkerPosition().x(), ExpectedX(2, 1));
  EXPECT_DOUBLE_EQ(grid->GetInterpolatedValue(), 400);
}

TEST_F(WorkingPoint, BothAxesGiveTheMeanOfTheTwoInterpolations) {
  grid->RowReferences()->SetType(TGridReference::rtData);
  SetReferences(rows, {0, 10});
  grid->SetCursorPosition(1, 14);  // along row 0: 280
  grid->SetCursorPosition(2, 2);   // along column 1: 200 + 2 * (2000 - 200) / 10 = 560
  EXPECT_EQ(grid->ActiveRow(), 0);
  EXPECT_DOUBLE_EQ(grid->GetInterpolatedValue(), (280 + 560) / 2.0);
}

TEST_F(WorkingPoint, AnUnchangedPointIsRecomputedOnEveryEleventhCall) {
  grid->SetCursorPosition(1, 14);
  // New references alone do not move the point. With them 14 lies below the midpoint 50 and
  // belongs to column 0, but ten calls with the same value keep the old column.
  SetReferences(columns, {0, 100, 200});
  for (int call = 1; call <= 10; ++call) {
    grid->CalcolaCoordinateWorkPoint();
    EXPECT_EQ(grid->ActiveCol(), 1) << call;
  }
  grid->CalcolaCoordinateWorkPoint();
  EXPECT_EQ(grid->ActiveCol(), 0);
}

TEST_F(WorkingPoint, ShrunkOrSingleReferencesGiveDefinedAnswers) {
  grid->SetCursorPosition(1, 25);
  EXPECT_EQ(grid->ActiveCol(), 2);
  // Column 2 no longer exists now, so asking for the value has to find the column again before it
  // reads a cell.
  SetReferences(columns, {7});  // shrank since: recomputed first
  EXPECT_DOUBLE_EQ(grid->GetInterpolatedValue(), 100);
  EXPECT_EQ(grid->ActiveCol(), 0);
  grid->SetCursorPosition(1, 3);
  // With one reference the marker takes the middle of the cell, whatever the value is.
  EXPECT_EQ(grid->MarkerPosition().x(), ExpectedX(0, 0) + grid->CellRect(1, 1).width() / 2);
}

TEST_F(WorkingPoint, PositionPacketsMoveAnEnabledVisiblePoint) {
  TQylPacketData packet(nullptr, 0x1B);
  grid->WorkingPoint()->SetColPos(&packet);
  EXPECT_TRUE(packet.Clients().contains(grid));
  grid->SetCursorPosition(1, 14);
  // The message names the packet that changed; as long as the point is not enabled, it leaves the
  // column where the application put it.
  grid->Perform(WM_DATACHANGED, Param(&packet), 0);  // not enabled: ignored
  EXPECT_EQ(grid->ActiveCol(), 1);
  grid->WorkingPoint()->Enabled = true;
  grid->WorkingPoint()->SetVisible(true);
  grid->Perform(WM_DATACHANGED, Param(&packet), 0);  // the packet holds 0
  EXPECT_EQ(grid->ActiveCol(), 0);
  // Clearing the packet takes the grid off its client list. The packet is local to this test and
  // ends before the fixture's grid does.
  grid->WorkingPoint()->SetColPos(nullptr);
  EXPECT_FALSE(packet.Clients().contains(grid));
}

}  // namespace
