/*
 * A string grid is driven by code, keyboard and mouse to pin down its cell storage, which cells
 * may become current, when it signals a selection, and what its painter is told. Every test starts
 * from the same fresh 4 by 5 grid, a child of the fixture's window. Tests that need focus, clicks
 * or painting show the window first.
 */
#include <QSignalBlocker>
#include <QSignalSpy>

#include "tests/forms/common/FormsFixture.h"
#include "forms/common/TStringGrid.h"

// Stays outside the unnamed namespace so that googletest finds it by the type's own namespace when
// it prints a failed comparison.
void PrintTo(const TGridRect& r, std::ostream* out) {
  *out << "{" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << "}";
}

namespace {

// A grid of 4 columns and 5 rows with one fixed row and one fixed column.
class StringGridTest : public FormsTest {
 protected:
  void SetUp() override {
    grid = new TStringGrid(&window);
    grid->setColumnCount(4);
    grid->setRowCount(5);
    grid->resize(400, 300);
  }

  QPoint CellCentre(int col, int row) const {
    // The model takes row before column, the reverse of the grid's own calls. The result is in
    // viewport coordinates, which is why clicks go to the viewport.
    return grid->visualRect(grid->model()->index(row, col)).center();
  }
  void Click(int col, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(col, row));
  }

  TStringGrid* grid = nullptr;
};

TEST_F(StringGridTest, CellsHoldTextAndObjectByColumnThenRow) {
  EXPECT_EQ(grid->Cells(2, 1), "");
  EXPECT_EQ(grid->Objects(2, 1), 0);

  grid->SetCells(2, 1, "x");
  grid->SetObjects(0, 0, 7);
  grid->SetObjects(2, 1, -3);
  grid->SetCells(2, 1, "y");  // a new text keeps the object
  EXPECT_EQ(grid->Cells(2, 1), "y");
  EXPECT_EQ(grid->item(1, 2)->text(), "y");
  EXPECT_EQ(grid->Objects(2, 1), -3);
  EXPECT_EQ(grid->Objects(0, 0), 7);
  EXPECT_EQ(grid->Cells(0, 0), "");

  // Outside the grid nothing is stored and nothing is read.
  grid->SetCells(4, 0, "out");
  // Valid columns are 0 to 3 and rows 0 to 4, so row 5 is the first one outside.
  grid->SetObjects(0, 5, 9);
  grid->SetCells(-1, 0, "out");
  EXPECT_EQ(grid->Cells(4, 0), "");
  EXPECT_EQ(grid->Objects(0, 5), 0);
  EXPECT_EQ(grid->Cells(-1, 0), "");

  // Growing keeps the cells; rows cut off come back empty.
  grid->SetCells(3, 4, "last");
  grid->SetObjects(3, 4, 11);
  grid->setRowCount(6);
  EXPECT_EQ(grid->Cells(3, 4), "last");
  // Cuts off row 4 with its text and object; the next call adds an empty row in its place.
  grid->setRowCount(4);
  grid->setRowCount(5);
  EXPECT_EQ(grid->Cells(3, 4), "");
  EXPECT_EQ(grid->Objects(3, 4), 0);
  EXPECT_EQ(grid->Objects(0, 0), 7);
}

TEST_F(StringGridTest, FixedAndRefusedCellsAreNeverCurrent) {
  grid->SetCellFilter([](int, int row) { return row <= 3; });  // row 4 holds nothing to select
  EXPECT_FALSE(grid->SelectCell(0, 2));
  EXPECT_FALSE(grid->SelectCell(2, 0));
  EXPECT_FALSE(grid->SelectCell(4, 1));
  EXPECT_FALSE(grid->SelectCell(2, 4));
  // Four refusals leave the grid without a current cell, which reads as -1.
  EXPECT_EQ(grid->Row(), -1);

  // With the focus the grid starts on the first cell after the fixed ones.
  ShowWindow();
  grid->setFocus();
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);

  ASSERT_TRUE(grid->SelectCell(2, 1));
  // Created after the selection above, so that its count starts at 0 and covers just the refused
  // moves.
  QSignalSpy selected(grid, &TStringGrid::cellSelected);
  QSignalSpy doubleClicked(grid, &QTableWidget::cellDoubleClicked);
  QTest::keyClick(grid, Qt::Key_Up);  // into the fixed row: refused
  Click(0, 2);                        // the fixed column
  Click(2, 4);                        // a refused row
  // The double click is still reported for a fixed cell, although the current cell stays at (2,
  // 1).
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(3, 0));  // a column title
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 2, 1}));
  EXPECT_EQ(selected.count(), 0);
  ASSERT_EQ(doubleClicked.count(), 1);
  EXPECT_EQ(doubleClicked[0], (QVariantList{0, 3}));  // row, then column

  Click(3, 3);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 3);
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected[0], (QVariantList{3, 3}));
}

TEST_F(StringGridTest, FillingUnderASignalBlockerRaisesNoSelection) {
  QSignalSpy selected(grid, &TStringGrid::cellSelected);
  {
    // Silences the grid's signals only: cells, objects and the current cell still change inside
    // the block.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(3);
    for (int row = 1; row < 3; ++row) {
      grid->SetCells(0, row, QString::number(row));
      grid->SetObjects(0, row, 10 + row);
    }
    grid->SetObjects(0, 0, 2);
    ASSERT_TRUE(grid->SelectCell(1, 2));
    grid->setRowCount(2);  // the current row goes away
  }
  // Checked after the blocker has gone, so a signal merely put off would be caught too.
  EXPECT_EQ(selected.count(), 0);
  EXPECT_EQ(grid->Objects(0, 1), 11);

  ASSERT_TRUE(grid->SelectCell(2, 1));
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected[0], (QVariantList{2, 1}));
}

TEST_F(StringGridTest, SelectionCoversTheCellsThatAreNotFixed) {
  grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  // The rectangle is left, top, right, bottom with both ends included: column 2, rows 1 to 3. Its
  // top left cell becomes the current one.
  ASSERT_TRUE(grid->SelectRange({2, 1, 2, 3}));
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 2, 3}));
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 1);

  // The new filter refuses row 3 but leaves the existing selection alone, even though that covers
  // row 3. The refused range below does not disturb it either.
  grid->SetCellFilter([](int, int row) { return row != 3; });
  EXPECT_FALSE(grid->SelectRange({1, 3, 1, 4}));
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 2, 3}));

  // Whole rows run from the first column after the fixed one to the last.
  grid->SetCellFilter({});
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  ASSERT_TRUE(grid->SelectCell(2, 4));
  // Selecting one cell of row 4 takes in columns 1 to 3 and leaves out fixed column 0.
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 4, 3, 4}));
}

TEST_F(StringGridTest, PainterDrawsEveryCellWithItsState) {
  QMap<std::pair<int, int>, int> drawn;
  grid->SetCellPainter([&](QPainter&, int col, int row, const QRect& rect, int state) {
    EXPECT_EQ(rect, grid->visualRect(grid->model()->index(row, col)));
    // Keyed by column and row, so a cell painted twice still counts once.
    drawn[{col, row}] = state;
  });
  ShowWindow();
  ASSERT_TRUE(grid->SelectCell(2, 3));
  grid->setFocus();
  // Showing the window may already have painted cells in earlier states; after this the map holds
  // just the repaint below, which runs at once.
  drawn.clear();
  grid->viewport()->repaint();

  EXPECT_EQ(drawn.size(), 4 * 5);
  EXPECT_EQ(drawn.value({0, 0}), gdFixed);
  EXPECT_EQ(drawn.value({2, 0}), gdFixed);
  EXPECT_EQ(drawn.value({0, 3}), gdFixed);
  // The states are flags that add up. The neighbour in column 1 has none, as single cells and not
  // whole rows are selected here.
  EXPECT_EQ(drawn.value({2, 3}), gdSelected | gdFocused);
  EXPECT_EQ(drawn.value({1, 3}), 0);
}

}  // namespace
