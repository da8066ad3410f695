/*
 * These tests check the contrast ratio of two colours, then the function that shifts a colour
 * until it can be read on a background, and last a grid whose fixed cells must come out readable.
 * The later checks rest on the first, since they judge their results with the same ratio.
 */
#include "forms/common/Contrast.h"
#include "forms/common/TColor.h"
#include "forms/common/TStringGrid.h"
#include "tests/forms/common/FormsFixture.h"
#include "tests/forms/support/CellContrast.h"

namespace {

using namespace qyl::forms;

using ContrastTest = FormsTest;

TEST_F(ContrastTest, RatiosFollowTheWcagFormula) {
  struct Case {
    QColor first, second;
    double ratio;
  };
  // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance. Teal has about 0.17,
  // which gives 0.22 / 0.05 = 4.40 on black and 1.05 / 0.22 = 4.77 on white.
  const Case cases[] = {
      {Qt::black, Qt::white, 21.0},
      {Qt::white, Qt::white, 1.0},
      {ToQColor(RGB(38, 84, 124)), Qt::black, 2.64},  // the program dialogs' blue
      {ToQColor(clTeal), Qt::black, 4.40},
      {ToQColor(clTeal), Qt::white, 4.77},
      {ToQColor(clYellow), Qt::white, 1.07},
      {ToQColor(clRed), Qt::white, 4.00},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.first, c.second), c.ratio, 0.01) << c.first.name().toStdString();
    EXPECT_DOUBLE_EQ(ContrastRatio(c.first, c.second), ContrastRatio(c.second, c.first));
  }
}

TEST_F(ContrastTest, AColourMovesOnlyInLightnessAndOnlyAsFarAsNeeded) {
  struct Case {
    QColor color, background;
  };
  const Case cases[] = {
      {ToQColor(clAqua), QColor(239, 239, 239)},         // light cyan on light grey: darker
      {ToQColor(clYellow), Qt::white},                   // yellow on white: darker
      {Qt::black, ToQColor(RGB(38, 84, 124))},          // black on the dialogs' blue: lighter
      {ToQColor(clCream), ToQColor(clRed)},              // cream on red: darker, near black
      {ToQColor(RGB(255, 128, 128)), QColor(Qt::white)},  // a light red trace
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color.name().toStdString() + " on " + c.background.name().toStdString());
    // Each pair must start out unreadable, or the colour would come back unchanged and the checks
    // below would prove nothing.
    ASSERT_LT(ContrastRatio(c.color, c.background), kTextContrast);
    const QColor readable = Readable(c.color, c.background);
    EXPECT_GE(ContrastRatio(readable, c.background), kTextContrast);
    // Qt reports a hue of -1 for greys, black and white, so hues are compared just where both
    // colours have one.
    if (c.color.hslSaturation() > 0 && readable.hslSaturation() > 0) {
      EXPECT_NEAR(readable.hslHue(), c.color.hslHue(), 2) << "the hue stays";
    }
    // The upper bound catches a result that jumps straight to black or white where a smaller shift
    // would do.
    EXPECT_LT(ContrastRatio(readable, c.background), kTextContrast + 0.3) << "moved no further than needed";
  }
  EXPECT_EQ(Readable(Qt::black, Qt::white), QColor(Qt::black)) << "a readable colour stays";
  // Grey 118 has a luminance of about 0.181, so black reaches 4.62 and white 4.54.
  EXPECT_EQ(Readable(QColor(128, 128, 128), QColor(118, 118, 118), 7.0), QColor(Qt::black))
      << "on a middle grey neither end reaches 7: black is the better one";
}

TEST_F(ContrastTest, AGridsFixedCellsDrawTheirTextReadableOnTheFixedColour) {
  TStringGrid grid(&window);
  grid.setColumnCount(2);
  grid.setRowCount(2);
  grid.SetFixedColor(ToQColor(clTeal));
  // Column 1 of row 0, a title in the fixed row and the one cell given text here.
  grid.SetCells(1, 0, QStringLiteral("Output"));
  qyl::test::ExpectCellTextsReadable(grid, 1);
}

}  // namespace
