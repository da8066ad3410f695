// The power-unit page inside the real main window: its action opens the page, and filling every
// node writes nothing.
#include "forms/main/TFormMainKiv.h"
#include "tests/forms/devices/PowerUnitPageFixture.h"
#include "ui_TFormMain.h"

namespace {

TEST_F(PowerUnitPageTest, MainWindowActionOpensThePageWithoutWriting) {
  Start();
  TFormMainKiv window(*module);
  clock.Advance(3000);
  window.FirstIdle();
  window.ShowPage(window.Form().ActionPotenza);
  EXPECT_EQ(window.Form().PageControl->currentWidget(), window.Form().TabPowerUnit);
  QTreeWidget& tree = *window.PowerUnitPage->Form().TreeViewUP;
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  for (int unit = 0; unit < tree.topLevelItemCount(); ++unit) {
    tree.setCurrentItem(tree.topLevelItem(unit));
    for (int output = 0; output < tree.topLevelItem(unit)->childCount(); ++output)
      tree.setCurrentItem(tree.topLevelItem(unit)->child(output));
  }
  EXPECT_EQ(window.PowerUnitPage->Form().StringGridUscite->Cells(1, 0), Text(112));
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
