// The status icons: their order and hit test, the blinking ones, and the refresh's page check.
#include <QImage>
#include <QToolButton>

#include "tests/forms/main/SimWindowFixture.h"
#include "forms/main/StatusIcons.h"
#include "forms/common/TImageList.h"

namespace {

std::vector<int> Images(int mask) {
  std::vector<int> images;
  for (const TStatusIcon& icon : StatusIcons(mask)) images.push_back(icon.image);
  return images;
}

}  // namespace

TEST(StatusIcons, OneIconPerSetFlagInTheBarOrder) {
  EXPECT_EQ(Images(1 | 2), std::vector<int>{12});
  EXPECT_EQ(Images(1), std::vector<int>{13});
  EXPECT_EQ(Images(4 | 256), (std::vector<int>{15, 14}));
  EXPECT_EQ(Images(8 | 16), (std::vector<int>{11, 10}));
  EXPECT_EQ(Images(0xFFF), (std::vector<int>{12, 15, 11, 10, 9, 0, 16, 14, 17, 22, 24}));
  EXPECT_TRUE(StatusIcons(0).empty());
  EXPECT_TRUE(StatusIcons(8)[0].blinks);
  EXPECT_FALSE(StatusIcons(256)[0].blinks);
}

TEST(StatusIcons, TheHitTestFindsTheIconUnderX) {
  const int width = 16, step = 22;
  struct Case {
    int mask, x, hint;
  };
  for (const Case& c : {Case{1 | 2, 3, 1}, Case{1 | 2, 0, 1}, Case{4 | 256, 3, 4}, Case{4 | 256, 3 + step - 1, 4},
                        Case{4 | 256, 3 + step, 256}, Case{4 | 256, 3 + 2 * step, kNoStatusHint},
                        Case{8 | 16, 3 + step + 5, 16}, Case{2048, 10, kNoStatusHint}, Case{0, 10, kNoStatusHint},
                        Case{4, -40, kNoStatusHint}})
    EXPECT_EQ(StatusIconUnderX(c.mask, c.x, width), c.hint) << c.mask << " at " << c.x;
}

TEST_F(SimWindowTest, BlinkingIconsShowInTheOnPhaseOnly) {
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_TRUE(module->IsConnected());
  window->resize(1000, 600);
  window->RefreshStatus(4 | 8, false);
  TStatusBar& bar = *Form().StatusBar;
  const QRect panel = bar.PanelRect(4);
  const TImageList& icons = window->SmallImages();

  const auto iconArea = [&](const TBlinkEntry& entry) {
    return bar.grab().toImage().copy(entry.X, entry.Y, icons.Width(), icons.Height());
  };
  bar.grab();  // a paint registers the blinking icon
  ASSERT_EQ(window->Members().FBlinkList.size(), 1u);
  const TBlinkEntry entry = window->Members().FBlinkList.front();
  EXPECT_EQ(entry.Kind, TBlinkEntry::StatusIcon);
  EXPECT_EQ(entry.ImageIndex, 11);
  EXPECT_EQ(entry.X, panel.left() + 6 + StatusIconStep(icons.Width())) << "after the icon of flag 4";
  EXPECT_TRUE(window->Members().FBlinkListActive);

  const QImage off = iconArea(entry);
  window->TimerMainTimer();
  const QImage on = iconArea(entry);
  window->TimerMainTimer();
  EXPECT_NE(on, off);
  EXPECT_EQ(iconArea(entry), off);
  EXPECT_EQ(window->Members().FBlinkList.size(), 1u) << "each paint registers the icon once";
  EXPECT_EQ(window->StatusIconUnderX(3), 4);
  EXPECT_EQ(window->StatusIconUnderX(3 + StatusIconStep(icons.Width())), 8);
}

TEST_F(SimWindowTest, BlinkingControlsAndTheBlinkListKinds) {
  QWidget control;
  control.show();
  window->SetControlBlinking(&control, true);
  window->SetControlBlinking(&control, true);
  ASSERT_EQ(window->Members().FBlinkList.size(), 1u);
  window->TimerMainTimer();
  EXPECT_TRUE(control.isVisible());
  window->TimerMainTimer();
  EXPECT_FALSE(control.isVisible());
  window->SetControlBlinking(&control, false);
  EXPECT_TRUE(control.isVisible());
  EXPECT_FALSE(window->Members().FBlinkListActive);

  QPoint position(10, 2);
  window->AddBlinkingStatusIcon(window->SmallImages().Count(), position);
  EXPECT_TRUE(window->Members().FBlinkList.empty()) << "an index outside the list";
  EXPECT_EQ(position.x(), 10);
  window->AddBlinkingStatusIcon(10, position);
  window->SetControlBlinking(&control, true);
  window->ClearBlinkList(TBlinkEntry::StatusIcon);
  ASSERT_EQ(window->Members().FBlinkList.size(), 1u);
  EXPECT_EQ(window->Members().FBlinkList.front().Kind, TBlinkEntry::Control);
  window->ClearBlinkList(0);
  EXPECT_FALSE(window->Members().FBlinkListActive);
}

TEST_F(SimWindowTest, TheRefreshShowsTheClockAndLeavesAModulePageWhoseStatusFailed) {
  window->RefreshStatus(4, false);
  EXPECT_EQ(window->Members().FStatusFlags, 0) << "nothing while disconnected";
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_TRUE(module->IsConnected());
  window->RefreshStatus(4, false);
  EXPECT_EQ(window->Members().FStatusFlags, 4);
  EXPECT_FALSE(Panel(2).isEmpty());

  Find<QAction>("ActionEthernet")->trigger();
  ASSERT_EQ(Form().PageControl->currentWidget(), Form().TabEthernet);
  window->RefreshStatus(4, true);
  EXPECT_TRUE(window->Members().FStatusBalloonPending);
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabEthernet);
  module->EthernetStatusFailed = true;
  window->RefreshStatus(4, false);
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabDisconnesso);
  EXPECT_FALSE(Find<QToolButton>("ButtonEthernet")->isDown());
}
