// The status icons: their order, hit test and hints, the blinking ones, the locked-program balloon,
// and the refresh's test-mail watch and page check.
#include <QCoreApplication>
#include <QImage>
#include <QToolButton>
#include <QToolTip>

#include "tests/forms/main/SimWindowFixture.h"
#include "forms/main/StatusIcons.h"
#include "forms/common/TImageList.h"

namespace {

// Reduces the icons of a flag mask to their image numbers, in the order StatusIcons returns them.
std::vector<int> Images(int mask) {
  std::vector<int> images;
  for (const TStatusIcon& icon : StatusIcons(mask)) images.push_back(icon.image);
  return images;
}

}  // namespace

TEST(StatusIcons, OneIconPerSetFlagInTheBarOrder) {
  // Flags 1 and 2 share one place: together they give image 12, while flag 1 alone gives 13.
  EXPECT_EQ(Images(1 | 2), std::vector<int>{12});
  EXPECT_EQ(Images(1), std::vector<int>{13});
  EXPECT_EQ(Images(4 | 256), (std::vector<int>{15, 14}));
  EXPECT_EQ(Images(8 | 16), (std::vector<int>{11, 10}));
  // Twelve flags give eleven icons, because 1 and 2 are merged. The images follow the order of the
  // bar, not their own numbers.
  EXPECT_EQ(Images(0xFFF), (std::vector<int>{12, 15, 11, 10, 9, 0, 16, 14, 17, 22, 24}));
  EXPECT_TRUE(StatusIcons(0).empty());
  EXPECT_TRUE(StatusIcons(8)[0].blinks);
  EXPECT_FALSE(StatusIcons(256)[0].blinks);
}

// Works on plain numbers without a window: icons 16 pixels wide repeat every 22 pixels, and the
// gap after an icon still belongs to it.
TEST(StatusIcons, TheHitTestFindsTheIconUnderX) {
  const int width = 16, step = 22;
  // The expected hint is the flag of the icon hit, or kNoStatusHint.
  struct Case {
    int mask, x, hint;
  };
  // With flags 4 and 256 the first icon answers up to x = 24, the second from 25, and 47 lies past
  // the last one. Flag 2048 has an icon but no hint, and an x far to the left hits nothing.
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
  // One steady icon and one blinking one, so the blinking icon stands in the second place.
  window->RefreshStatus(4 | 8, false);
  TStatusBar& bar = *Form().StatusBar;
  const TImageList& icons = window->SmallImages();

  // Each grab paints the bar again, so the cut-out shows the icon in the phase of that moment.
  const auto iconArea = [&](const TBlinkEntry& entry) {
    return bar.grab().toImage().copy(entry.X, entry.Y, icons.Width(), icons.Height());
  };
  bar.grab();  // a paint registers the blinking icon
  const QRect panel = bar.PanelRect(4);  // as the bar was laid out for the paint
  ASSERT_EQ(window->Members().FBlinkList.size(), 1u);
  // A copy, because later paints register the icon anew and a reference into the list might not
  // survive them.
  const TBlinkEntry entry = window->Members().FBlinkList.front();
  EXPECT_EQ(entry.Kind, TBlinkEntry::StatusIcon);
  EXPECT_EQ(entry.ImageIndex, 11);
  EXPECT_EQ(entry.X, panel.left() + 6 + StatusIconStep(icons.Width())) << "after the icon of flag 4";
  EXPECT_TRUE(window->Members().FBlinkListActive);

  const QImage off = iconArea(entry);
  // One tick of the main timer switches the phase and the next switches it back, so the third
  // picture must equal the first.
  window->TimerMainTimer();
  const QImage on = iconArea(entry);
  window->TimerMainTimer();
  EXPECT_NE(on, off);
  EXPECT_EQ(iconArea(entry), off);
  EXPECT_EQ(window->Members().FBlinkList.size(), 1u) << "each paint registers the icon once";
  // Here x counts from the left edge of the icon panel, not of the whole bar.
  EXPECT_EQ(window->StatusIconUnderX(3), 4);
  EXPECT_EQ(window->StatusIconUnderX(3 + StatusIconStep(icons.Width())), 8);
}

TEST_F(SimWindowTest, BlinkingControlsAndTheBlinkListKinds) {
  QWidget control;
  control.show();
  window->SetControlBlinking(&control, true);
  // Asking twice must not add a second entry for the same control.
  window->SetControlBlinking(&control, true);
  ASSERT_EQ(window->Members().FBlinkList.size(), 1u);
  window->TimerMainTimer();
  EXPECT_TRUE(control.isVisible());
  // The first tick leaves the control visible and the second hides it, so the blinking is switched
  // off below while the control is hidden.
  window->TimerMainTimer();
  EXPECT_FALSE(control.isVisible());
  window->SetControlBlinking(&control, false);
  // Switching the blinking off has to bring back a control caught in its hidden phase.
  EXPECT_TRUE(control.isVisible());
  EXPECT_FALSE(window->Members().FBlinkListActive);

  QPoint position(10, 2);
  // Count() is one past the last image: nothing is registered and the position does not move on.
  window->AddBlinkingStatusIcon(window->SmallImages().Count(), position);
  EXPECT_TRUE(window->Members().FBlinkList.empty()) << "an index outside the list";
  EXPECT_EQ(position.x(), 10);
  window->AddBlinkingStatusIcon(10, position);
  window->SetControlBlinking(&control, true);
  // Clears one kind: the icon goes and the control's entry stays.
  window->ClearBlinkList(TBlinkEntry::StatusIcon);
  ASSERT_EQ(window->Members().FBlinkList.size(), 1u);
  EXPECT_EQ(window->Members().FBlinkList.front().Kind, TBlinkEntry::Control);
  // With 0 the remaining control entry goes too, and the list becomes inactive.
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
  // The second argument asks for the balloon, which stays pending until the bar is painted; the
  // module page stays in front.
  window->RefreshStatus(4, true);
  EXPECT_TRUE(window->Members().FStatusBalloonPending);
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabEthernet);
  // Set by hand to stand for a failed read. The next refresh must leave the page and release its
  // button.
  module->EthernetStatusFailed = true;
  window->RefreshStatus(4, false);
  EXPECT_EQ(Form().PageControl->currentWidget(), Form().TabDisconnesso);
  EXPECT_FALSE(Find<QToolButton>("ButtonEthernet")->isDown());
}

TEST_F(SimWindowTest, TheTestMailEndsWithTheModulesAnswerOrOnceAfterThirtySeconds) {
  constexpr uint8_t kEthernet = 7, kTestMailStatus = 12;
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_TRUE(module->IsConnected());
  // One answer of the module with its outcome: 1 keeps the watch running, 2 and 3 end it with a
  // message, 0 ends it silently.
  struct Case {
    uint8_t status;
    int message;  // 0: none
    qyl::PromptIcon icon;
    bool ends;
  };
  for (const Case& c : {Case{1, 0, {}, false}, Case{2, 648, qyl::PromptIcon::Information, true},
                        Case{3, 649, qyl::PromptIcon::Error, true}, Case{0, 0, {}, true}}) {
    ASSERT_TRUE(engine->SetItemContents(kEthernet, kTestMailStatus, {c.status}));
    // A tick other than 0 means that the watch runs. Each case sets it again, since the case
    // before may have ended it.
    window->Members().FTestMailTick = clock.TickMs();
    const auto before = prompt.Messages().size();
    window->RefreshStatus(0, false);
    EXPECT_EQ(window->Members().FTestMailTick == 0, c.ends) << int(c.status);
    ASSERT_EQ(prompt.Messages().size(), before + (c.message ? 1 : 0)) << int(c.status);
    // Without a message there is no text, caption or icon to compare.
    if (!c.message) continue;
    EXPECT_EQ(prompt.Messages().constLast().text, Text(c.message));
    EXPECT_EQ(prompt.Messages().constLast().caption, Text(645));
    EXPECT_EQ(prompt.Messages().constLast().icon, c.icon);
  }

  // Still sending: waiting up to 30 s, then one failure report and no further read.
  ASSERT_TRUE(engine->SetItemContents(kEthernet, kTestMailStatus, {3}));
  window->Members().FTestMailTick = clock.TickMs();
  clock.Advance(30000);
  // At exactly 30000 ms the status is still read, and 1 keeps the watch running; one millisecond
  // more ends it.
  ASSERT_TRUE(engine->SetItemContents(kEthernet, kTestMailStatus, {1}));
  window->RefreshStatus(0, false);
  EXPECT_NE(window->Members().FTestMailTick, 0u) << "30 s are not over yet";
  // Status 3 would bring the same message 649, so the text cannot tell a read from a time-out; the
  // request log below does.
  ASSERT_TRUE(engine->SetItemContents(kEthernet, kTestMailStatus, {3}));
  clock.Advance(1);
  // Emptied right before the refresh, so the log holds the requests of this one call.
  engine->ClearRequestLog();
  const auto before = prompt.Messages().size();
  window->RefreshStatus(0, false);
  EXPECT_EQ(window->Members().FTestMailTick, 0u);
  ASSERT_EQ(prompt.Messages().size(), before + 1) << "the time-out is reported once";
  EXPECT_EQ(prompt.Messages().constLast().text, Text(649));
  for (const qyl::sim::SimRequest& request : engine->RequestLog())
    EXPECT_NE(request.device, kEthernet) << "the status is not read after the time-out";
}

TEST_F(SimWindowTest, IconHintsAndTheLockedProgramBalloonShowTheFlagTexts) {
  std::vector<int> asked;
  // Replaces the source of the hint texts and notes each flag asked for, which shows when a text
  // is fetched and for which icon.
  window->StatusFlagText = [&asked](int flag) {
    asked.push_back(flag);
    return QStringLiteral("flag %1").arg(flag);
  };
  Find<QAction>("ActionConnetti")->trigger();
  ASSERT_TRUE(module->IsConnected());
  window->resize(1000, 600);
  window->show();
  // The window's activation reaches it as events; a balloon shown before them would be closed by them.
  QCoreApplication::processEvents();
  TStatusBar& bar = *Form().StatusBar;
  const int step = StatusIconStep(window->SmallImages().Width());

  window->RefreshStatus(4 | 256, true);
  const QRect icons = bar.PanelRect(4);  // once the time panel holds its text
  // The paint consumes the pending balloon, as the cleared flag below shows.
  bar.grab();
  QCoreApplication::processEvents();
  // Both flags are set, but the balloon asks for the text of 256 alone.
  EXPECT_EQ(asked, std::vector<int>{256});
  EXPECT_FALSE(window->Members().FStatusBalloonPending);
  EXPECT_TRUE(QToolTip::text().contains(Text(348).toHtmlEscaped())) << QToolTip::text().toStdString();
  EXPECT_TRUE(QToolTip::text().contains("flag 256"));
  bar.grab();
  EXPECT_EQ(asked.size(), 1u) << "a repaint without a new lock shows no balloon";

  asked.clear();
  // The mouse position counts from the left of the whole bar, so the offset of the icon panel is
  // added.
  window->StatusBarMouseMove(icons.left() + 3, icons.center().y());
  EXPECT_EQ(bar.toolTip(), "flag 4");
  window->StatusBarMouseMove(icons.left() + 3 + step, icons.center().y());
  EXPECT_EQ(bar.toolTip(), "flag 256");
  // Two steps on, the pointer is past the last icon: the old hint must go, and no text is asked
  // for.
  window->StatusBarMouseMove(icons.left() + 3 + 2 * step, icons.center().y());
  EXPECT_TRUE(bar.toolTip().isEmpty());
  EXPECT_EQ(asked, (std::vector<int>{4, 256}));
}
