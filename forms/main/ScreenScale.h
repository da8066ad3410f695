// The factor W / B the main window is scaled by: the screen width over 800, or, on a screen wider
// than 1.5 times its height, the screen height over 600.
#pragma once

#include <QSize>

struct TScreenScale {
  int W = 800;
  int B = 800;
  // value x W / B in integer arithmetic
  int Scale(int value) const { return value * W / B; }
};

TScreenScale ScreenScale(QSize screen);
