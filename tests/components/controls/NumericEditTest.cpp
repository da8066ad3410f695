#include "tests/components/controls/ControlsFixture.h"
#include "controls/TKeyComboBox.h"
#include "controls/TNumericEdit.h"

namespace {

TEST_F(ControlsTest, OlderEditReturnsTheLimitedValueItShows) {
  TNumericEdit edit(&window);
  edit.SetLimit(1, 10000);
  edit.SetPrecision(1);
  edit.setText("20000");
  EXPECT_EQ(edit.GetDouble(), 10000);
  EXPECT_EQ(edit.text(), "20000");  // reading the double changes nothing
  EXPECT_EQ(edit.GetInt(), 10000);
  EXPECT_EQ(edit.text(), "10000");
  EXPECT_EQ(edit.Value(), 10000);

  edit.setText("2.5");  // rounded to the nearest, not cut
  EXPECT_EQ(edit.GetInt(), 3);
  edit.setText("abc");  // not a number: the value, untouched text
  EXPECT_EQ(edit.GetInt(), 3);
  EXPECT_EQ(edit.text(), "abc");
}

TEST_F(ControlsTest, OlderEditSetsAndLimits) {
  TNumericEdit edit(&window);
  edit.SetLimit(1, 10);
  edit.SetLimit(2, 20);  // above the maximum: ignored
  EXPECT_EQ(edit.GetLimit(2), 0);
  edit.SetLimit(2, 1);
  edit.SetPrecision(0.5);
  edit.SetDouble(30);
  EXPECT_EQ(edit.text(), "10");
  edit.SetDouble(2.3);
  EXPECT_EQ(edit.text(), "2.5");
  edit.SetInt(-4);
  EXPECT_EQ(edit.text(), "1");
}

TEST_F(ControlsTest, OlderEditKeysAndFocusChain) {
  ShowWindow();
  TNumericEdit first(&window), hidden(&window), last(&window);
  TKeyComboBox combo(&window);
  first.show();
  last.show();
  combo.show();
  first.NextControl = &hidden;  // cannot take the focus: its own chain goes on
  hidden.NextControl = &last;
  last.PrevControl = &combo;
  first.setFocus();
  first.selectAll();
  QTest::keyClicks(&first, "12x");
  QTest::keyClick(&first, Qt::Key_Return);
  EXPECT_EQ(first.Value(), 12);
  EXPECT_TRUE(last.hasFocus());
  QTest::keyClick(&last, Qt::Key_Up);
  EXPECT_TRUE(combo.hasFocus());

  hidden.NextControl = &first;  // a circle of hidden controls ends the chain
  TNumericEdit alsoHidden(&window);
  hidden.NextControl = &alsoHidden;
  alsoHidden.NextControl = &hidden;
  EXPECT_EQ(first.GetNextControl(), nullptr);

  first.setFocus();
  first.selectAll();
  QTest::keyClicks(&first, "99");
  QTest::keyClick(&first, Qt::Key_Escape);
  EXPECT_EQ(first.text(), "12");
}

}  // namespace
