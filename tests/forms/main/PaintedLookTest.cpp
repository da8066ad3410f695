// What the window paints and how it answers the mouse: the tool buttons show their pictures after
// every change of language, status panel 1 is filled with the connection's colour, and a click on
// the Connect button at its place connects the system.
#include <QImage>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "forms/common/TColor.h"
#include "tests/forms/main/SimWindowFixture.h"

namespace {

// Pixels whose green part stands out from red and blue, as on the Connect button's picture.
int GreenPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      count += colour.green() > colour.red() + 60 && colour.green() > colour.blue() + 40;
    }
  return count;
}

int PixelsOf(const QImage& image, const QRect& rect, const QColor& colour) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) count += image.pixelColor(x, y) == colour;
  return count;
}

}  // namespace

TEST_F(SimWindowTest, ToolButtonsShowTheirPicturesAfterEveryLanguageChange) {
  window->resize(1200, 700);
  window->show();
  for (const char* language : {"MenuLingua1", "MenuLingua0"}) {
    Find<QAction>(language)->trigger();
    for (QToolButton* button : Find<QToolBar>("ToolBar1")->findChildren<QToolButton*>()) {
      if (!button->defaultAction()) continue;  // the bar's own extension button
      EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString() << " after " << language;
      EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
      EXPECT_EQ(button->size(), QSize(40, 38));
    }
    QToolButton* connect = Find<QToolButton>("ToolButtonConnetti");
    EXPECT_EQ(connect->toolTip(), Text(24)) << "the caption shows as the tool tip";
    EXPECT_GT(GreenPixels(connect->grab().toImage()), 200) << "the picture is painted, not the caption";
  }
}

TEST_F(SimWindowTest, AClickOnTheConnectButtonAtItsPlaceConnectsAndPanelOneTakesTheColour) {
  window->resize(1200, 700);
  window->show();
  TStatusBar& bar = *Form().StatusBar;
  const auto panelFilled = [&bar](qyl::forms::TColor colour) {
    const QRect panel = bar.PanelRect(1).adjusted(1, 1, -1, -1);
    const int filled = PixelsOf(bar.grab().toImage(), panel, qyl::forms::ToQColor(colour));
    return filled * 2 > panel.width() * panel.height();  // all but the text and its edges
  };
  EXPECT_TRUE(panelFilled(qyl::forms::clRed));

  QToolButton* button = Find<QToolButton>("ToolButtonConnetti");
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  ASSERT_TRUE(module->IsConnected());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_TRUE(Find<QToolButton>("ToolButtonDisconnetti")->isEnabled());
  EXPECT_EQ(Panel(1), Text(42));
  EXPECT_TRUE(panelFilled(qyl::forms::clLime));
}
