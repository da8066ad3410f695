#include <QKeyEvent>
#include <QTabBar>

#include "tests/forms/common/FormsFixture.h"
#include "forms/common/TPageControl.h"

namespace {

// A page control of four named pages that records its show and hide signals in order.
class PageControlTest : public FormsTest {
 protected:
  void SetUp() override {
    control = new TPageControl(&window);
    for (const char* name : {"TabA", "TabB", "TabC", "TabD"}) {
      auto* page = new QWidget;
      page->setObjectName(name);
      control->addTab(page, name);
      pages.append(page);
    }
    QObject::connect(control, &TPageControl::pageShown,
                     [this](QWidget* page) { events << "show " + page->objectName(); });
    QObject::connect(control, &TPageControl::pageHidden,
                     [this](QWidget* page) { events << "hide " + page->objectName(); });
  }

  bool TabRowShown() const { return control->tabBar()->isVisibleTo(control); }

  void CtrlTab() { QTest::keyClick(control, Qt::Key_Tab, Qt::ControlModifier); }

  TPageControl* control = nullptr;
  QList<QWidget*> pages;
  QStringList events;
};

TEST_F(PageControlTest, WithEveryTabHiddenOnlyCodeSwitchesPages) {
  ShowWindow();
  control->SetTabsVisible(false);
  EXPECT_FALSE(TabRowShown());
  EXPECT_EQ(control->currentWidget(), pages[0]);  // hiding the tabs keeps the active page
  EXPECT_TRUE(events.isEmpty());

  control->setCurrentWidget(pages[2]);
  EXPECT_EQ(control->currentWidget(), pages[2]);
  EXPECT_TRUE(pages[2]->isVisible());
  EXPECT_FALSE(pages[0]->isVisible());
  EXPECT_EQ(events, QStringList({"show TabC", "hide TabA"}));

  events.clear();
  control->setCurrentWidget(pages[2]);  // already active: no signal
  CtrlTab();                            // no tab to go to
  EXPECT_EQ(control->currentWidget(), pages[2]);
  EXPECT_TRUE(events.isEmpty());

  control->SetTabVisible(pages[1], true);
  EXPECT_TRUE(TabRowShown());
  EXPECT_EQ(control->currentWidget(), pages[2]);
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(PageControlTest, AHiddenTabIsSkippedYetItsPageCanBeActive) {
  ShowWindow();
  control->SetTabVisible(pages[1], false);
  EXPECT_TRUE(TabRowShown());
  EXPECT_FALSE(control->TabVisible(pages[1]));
  EXPECT_TRUE(control->TabVisible(pages[2]));

  CtrlTab();  // the user passes over the hidden tab
  EXPECT_EQ(control->currentWidget(), pages[2]);
  EXPECT_EQ(events, QStringList({"show TabC", "hide TabA"}));
  control->tabBar()->setFocus();
  QTest::keyClick(control->tabBar(), Qt::Key_Left);  // and so do the arrow keys
  EXPECT_EQ(control->currentWidget(), pages[0]);
  QTest::keyClick(control->tabBar(), Qt::Key_Right);
  EXPECT_EQ(control->currentWidget(), pages[2]);

  events.clear();
  control->setCurrentWidget(pages[1]);
  EXPECT_EQ(control->currentWidget(), pages[1]);
  EXPECT_EQ(events, QStringList({"show TabB", "hide TabC"}));

  // Showing another tab, or hiding the active page's, leaves the active page where it is.
  events.clear();
  control->SetTabVisible(pages[3], false);
  control->SetTabVisible(pages[3], true);
  control->SetTabVisible(pages[2], false);
  EXPECT_EQ(control->currentWidget(), pages[1]);
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(PageControlTest, ClickingATabShowsItsPage) {
  ShowWindow();
  QTabBar* tabs = control->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
  EXPECT_EQ(control->currentWidget(), pages[3]);
  EXPECT_EQ(events, QStringList({"show TabD", "hide TabA"}));
}

}  // namespace
