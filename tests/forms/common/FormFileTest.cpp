/*
 * A generated form is built into the fixture's window, and its controls are then looked up by type
 * and object name to show that the form's properties reached them.
 */
#include "tests/forms/common/FormsFixture.h"
#include "tag/Tag.h"
#include "ui_SamplePage.h"

namespace {

// A form file that uses the toolkit as the pages' form files do.
TEST_F(FormsTest, FormFileBuildsTheToolkitsControls) {
  Ui::SamplePage ui;
  ui.setupUi(&window);

  auto* control = window.findChild<TPageControl*>("PageControlSample");
  // Stops the test on a failed lookup, because the pointer is dereferenced next.
  ASSERT_EQ(control, ui.PageControlSample);
  EXPECT_EQ(control->count(), 2);
  EXPECT_EQ(control->currentWidget(), ui.TabUno);

  auto* grid = window.findChild<TStringGrid*>("StringGridSample");
  ASSERT_EQ(grid, ui.StringGridSample);
  EXPECT_EQ(grid->columnCount(), 4);
  EXPECT_EQ(grid->rowCount(), 9);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->FixedCols(), 0);
  EXPECT_EQ(grid->FixedColor(), QColor(0, 128, 128));
  EXPECT_EQ(qyl::forms::Tag(grid), 6);
  // Column 0 can be selected because no column is fixed, and row 1 is the first below the fixed
  // row.
  EXPECT_TRUE(grid->SelectCell(0, 1));

  EXPECT_EQ(qyl::forms::Tag(window.findChild<QAction*>("ActionSample")), 1008);
}

}  // namespace
