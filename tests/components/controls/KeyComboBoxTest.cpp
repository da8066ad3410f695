#include <QAbstractItemView>

#include "tests/components/controls/ControlsFixture.h"
#include "controls/TKeyComboBox.h"

namespace {

TEST_F(ControlsTest, KeyComboBoxList) {
  QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
  ShowWindow();
  TKeyComboBox combo(&window);
  combo.addItems({"a", "b", "c"});
  combo.show();
  combo.setCurrentIndex(1);
  combo.setFocus();
  ASSERT_TRUE(combo.hasFocus());
  EXPECT_EQ(combo.SavedIndex(), 1);

  QTest::keyClicks(&combo, "c");  // typing does not select
  EXPECT_EQ(combo.currentIndex(), 1);

  QTest::keyClick(&combo, Qt::Key_Return);  // Enter opens the list
  ASSERT_TRUE(combo.view()->isVisible());
  EXPECT_TRUE(combo.ListActive());
  combo.view()->setCurrentIndex(combo.model()->index(2, 0));
  QTest::keyClick(combo.view(), Qt::Key_Down);  // the last item wraps to the first
  EXPECT_EQ(combo.view()->currentIndex().row(), 0);
  QTest::keyClick(combo.view(), Qt::Key_Up);  // and back
  EXPECT_EQ(combo.view()->currentIndex().row(), 2);
  QTest::keyClick(combo.view(), Qt::Key_Escape);  // back to the item of entry
  EXPECT_FALSE(combo.view()->isVisible());
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_FALSE(combo.ListActive());
}

}  // namespace
