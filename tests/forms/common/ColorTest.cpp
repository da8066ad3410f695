/*
 * Colours are held as integers with red in the low byte and are turned into Qt colours and back.
 * The first test runs a table of constants and computed values through both directions, the second
 * resolves system colour numbers against a palette passed in. Both build on the shared fixture,
 * since palettes need a running application.
 */
#include "tests/forms/common/FormsFixture.h"
#include "forms/common/TColor.h"

namespace {

using namespace qyl::forms;

using ColorTest = FormsTest;  // palettes need the application

TEST_F(ColorTest, ColoursKeepRedInTheLowByte) {
  struct Case {
    TColor color;
    TColor value;
    int red, green, blue;
  };
  // The number is red + green * 256 + blue * 65536, so RGB(38, 84, 124) is 38 + 21504 + 8126464 =
  // 8148006. The last row is 65535 - 20480 = 45055, or 0xAFFF: red 255, green 175, blue 0.
  const Case cases[] = {
      {clRed, 0x0000FF, 255, 0, 0},
      {clLime, 0x00FF00, 0, 255, 0},
      {clBlue, 0xFF0000, 0, 0, 255},
      {clYellow, 0x00FFFF, 255, 255, 0},
      {clAqua, 0xFFFF00, 0, 255, 255},
      {clSilver, 0xC0C0C0, 192, 192, 192},
      {clGray, 0x808080, 128, 128, 128},
      {clTeal, 0x808000, 0, 128, 128},
      {clMaroon, 0x000080, 128, 0, 0},
      {clNavy, 0x800000, 0, 0, 128},
      {clCream, 0xF0FBFF, 255, 251, 240},
      {clWhite, 0xFFFFFF, 255, 255, 255},
      {clBlack, 0x000000, 0, 0, 0},
      {RGB(38, 84, 124), 8148006, 38, 84, 124},
      {0xFFFF - 40 * 512, RGB(255, 175, 0), 255, 175, 0},  // a light at 40 %
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.color, c.value);
    EXPECT_EQ(ToQColor(c.color), QColor(c.red, c.green, c.blue));
    EXPECT_EQ(FromQColor(QColor(c.red, c.green, c.blue)), c.color);
    EXPECT_EQ(FromQColor(ToQColor(c.color)), c.color);
  }
  // The alpha of 4 is dropped, as a TColor made from a QColor keeps just the three channels.
  EXPECT_EQ(FromQColor(QColor(1, 2, 3, 4)), RGB(1, 2, 3));
}

TEST_F(ColorTest, SystemColoursComeFromThePalette) {
  // Each role gets its own grey, so a lookup that reads the wrong role gives a different number.
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(1, 1, 1));
  palette.setColor(QPalette::Base, QColor(2, 2, 2));
  palette.setColor(QPalette::Text, QColor(3, 3, 3));
  palette.setColor(QPalette::Midlight, QColor(4, 4, 4));
  palette.setColor(QPalette::ToolTipBase, QColor(5, 5, 5));
  palette.setColor(QPalette::Link, QColor(6, 6, 6));
  // Set for the inactive group alone: the lookup below must read that group and not the active
  // one.
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(7, 7, 7));
  EXPECT_EQ(clBtnFace, TColor(0xFF00000F));
  EXPECT_EQ(ToQColor(clBtnFace, palette), QColor(1, 1, 1));
  EXPECT_EQ(ToQColor(clWindow, palette), QColor(2, 2, 2));
  EXPECT_EQ(ToQColor(clWindowText, palette), QColor(3, 3, 3));
  EXPECT_EQ(ToQColor(cl3DLight, palette), QColor(4, 4, 4));
  EXPECT_EQ(ToQColor(clInfoBk, palette), QColor(5, 5, 5));
  EXPECT_EQ(ToQColor(clHotLight, palette), QColor(6, 6, 6));
  EXPECT_EQ(ToQColor(clInactiveCaption, palette), QColor(7, 7, 7));
  // Neither a plain colour nor a known system colour: black.
  EXPECT_EQ(ToQColor(clSystemColor | 99, palette), QColor(Qt::black));
  EXPECT_EQ(ToQColor(0x20000000, palette), QColor(Qt::black));
}

}  // namespace
