// The map grid over the recording serial library: its layout by the references shown, its
// messages, in-place editing, keys and sizes.
#include <QLineEdit>

#include "tests/components/dormant/GridFixture.h"

namespace {

// The counts include the headers: four columns are the map's three plus the column that holds the
// row references, and three rows are its two plus the row that holds the column references. So
// hiding the row references takes away a column, and hiding the column references takes away a
// row.
TEST_F(GridTest, TheHeadersShownGiveTheFixedCellsAndTheCounts) {
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->FixedRows(), 1);
  grid->RowReferences()->SetVisible(false);
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->FixedCols(), 0);
  EXPECT_EQ(grid->FixedRows(), 1);
  grid->ColReferences()->SetVisible(false);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->FixedRows(), 0);
  EXPECT_EQ(grid->property("ColNo").toInt(), 3);
  EXPECT_EQ(grid->property("RowNo").toInt(), 2);
  EXPECT_EQ(grid->findChild<TGridReference*>("Columns"), grid->ColReferences());
  EXPECT_EQ(grid->findChild<TGridReference*>("Rows"), grid->RowReferences());
  EXPECT_EQ(grid->findChild<TGridWorkingPoint*>("Point"), grid->WorkingPoint());
}

// Dimensions of 0 and -3 both end as one data line, so with its header each count is 2, and the
// reference vectors are cut to length 1 along with the grid.
TEST_F(GridTest, NewDimensionsResizeTheGridAndTheReferences) {
  grid->Perform(WM_CHANGEDATADIM, 0, -3);
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(columns.ArrayDimension(), 1);
  EXPECT_EQ(rows.ArrayDimension(), 1);
  matrix.SetColCount(5);  // the matrix tells its grid
  EXPECT_EQ(grid->ColCount(), 6);
  EXPECT_EQ(columns.ArrayDimension(), 5);
}

TEST_F(GridTest, TheInPlaceEditorWritesNumbersAndIgnoresOtherText) {
  grid->SetOptions(grid->Options() | TQylGrid::goEditing);
  grid->SetDataFormat("0.0");
  // Opens the editor on a cell, types over it and returns the text it showed before. SetCell takes
  // the column first but the model index takes the row first. A null string comes back when no
  // editor opens, so the caller's comparison fails instead of the helper crashing.
  const auto type = [&](int col, int row, const char* text) {
    grid->SetCell(col, row);
    grid->edit(grid->model()->index(row, col));
    auto* editor = grid->findChild<QLineEdit*>("InplaceEditor");
    if (!editor) return QString();
    const QString shown = editor->text();
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits and closes in a queued call
    // The editor is destroyed by a deferred delete, which processEvents alone does not carry out
    // here. If it lived on, findChild in the next call could return the old editor under the same
    // name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
  };
  // Grid cell (2, 2) is row 1, column 1 of the map once the headers are taken off, which holds 50.
  // Text that is no number leaves both the device and the cell as they were.
  EXPECT_EQ(type(2, 2, "abc"), "50.0");
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(grid->GetEditText(2, 2), "50.0");
  EXPECT_EQ(type(3, 1, "7"), "30.0");
  // Cell (3, 1) becomes map row 0, column 2, and the write names the row first.
  EXPECT_EQ(Writes(), (CallList{"0 2 7"}));
}

TEST_F(GridTest, AReadOnlyMapOpensNoEditorAndNoDialog) {
  ShowWindow();
  matrix.ReadOnly = true;
  grid->SetOptions(grid->Options() | TQylGrid::goEditing);
  grid->SetCell(1, 1);
  grid->edit(grid->model()->index(1, 1));
  EXPECT_EQ(grid->findChild<QLineEdit*>("InplaceEditor"), nullptr);
  // With in-place editing off, a double click on a data cell would normally open the value dialog,
  // so this half checks that the read-only flag closes that way too.
  grid->SetOptions(grid->Options() & ~TQylGrid::goEditing);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Return);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(2, 2).center());
  EXPECT_TRUE(prompt.Dialogs().isEmpty());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(GridTest, DoubleClicksOpenTheDialogOfTheCellKind) {
  ShowWindow();
  const auto doubleClick = [&](int col, int row) {
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, row).center());
  };
  // Four double clicks give three dialogs, because the corner cell belongs to neither reference
  // and opens none. The header row and the header column both open the reference dialog.
  doubleClick(0, 0);
  doubleClick(2, 0);
  doubleClick(0, 2);
  doubleClick(2, 2);
  EXPECT_EQ(prompt.Dialogs(), (QStringList{"FormRiferimenti", "FormRiferimenti", "FormModMappa"}));
  grid->RowReferences()->SetVisible(false);  // no header column: column 0 holds data
  doubleClick(0, 2);
  EXPECT_EQ(prompt.Dialogs().size(), 4);
  EXPECT_EQ(prompt.Dialogs().last(), "FormModMappa");
}

TEST_F(GridTest, TheArrowsLeaveAtTheEdgesUnlessShiftIsHeld) {
  ShowWindow();
  QLineEdit before(&window), after(&window);
  before.show();
  after.show();
  grid->PrevControl = &before;
  grid->NextControl = &after;
  grid->setFocus();
  grid->SetCell(1, 1);
  // Row 1 is the top edge, since row 0 is the header. With Shift held, the key neither moves the
  // cell into the header nor hands the focus on.
  QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_EQ(grid->Row(), 1);
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_TRUE(before.hasFocus());
  grid->setFocus();
  // Row 2 is the last one, so Down leaves for NextControl. The focus has to be put back first
  // because the step before gave it away.
  grid->SetCell(1, 2);
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_TRUE(after.hasFocus());
}

TEST_F(GridTest, AutoSizeKeepsEveryCellAtLeastFivePixels) {
  ShowWindow();
  // Each column brings one grid line, and the control is one pixel wider than its lines and cells
  // together.
  const int lines = grid->ColCount() * grid->GridLineWidth();
  const auto sum = [&] {
    int total = 0;
    for (int c = 0; c < grid->ColCount(); ++c) total += grid->ColWidths(c);
    return total;
  };
  EXPECT_EQ(grid->ClientWidth(), lines + sum() + 1);  // the cells fill the control
  // Four columns of at least 5 pixels need 20 before any line is counted, so 12 cannot be met. The
  // minimum wins, and the control ends up wider than asked, which the last check confirms.
  grid->SetClientWidth(12);
  for (int c = 0; c < grid->ColCount(); ++c) EXPECT_GE(grid->ColWidths(c), 5) << c;
  EXPECT_EQ(grid->ColWidths(0), 5);
  EXPECT_EQ(grid->ClientWidth(), lines + sum() + 1);
}

TEST_F(GridTest, ARunTimeResizeKeepsTheProportions) {
  ShowWindow();
  grid->SetClientWidth(211);
  grid->SetColWidths(1, 100);  // the control follows the columns
  const int lines = grid->ColCount() * grid->GridLineWidth();
  const int room = grid->ClientWidth() - lines;
  // The share is taken before the resize starts and leaves out the grid lines, whose width does
  // not grow with the control.
  const double share = double(grid->ColWidths(1)) / room;
  grid->Perform(WM_STARTRESIZING, 4, 0);
  grid->SetClientWidth(grid->ClientWidth() * 2);
  grid->Perform(WM_ENDRESIZING, 0, 0);
  // Adding 0.5 before the cast rounds to the nearest pixel: a share of 0.4 in a room of 404 is
  // 161.6, which becomes 162.
  EXPECT_EQ(grid->ColWidths(1), static_cast<int>((grid->ClientWidth() - lines) * share + 0.5));
}

}  // namespace
