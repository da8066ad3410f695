// The status icons of the status bar: one per set flag of the status mask, in a fixed order, each
// with its picture in ImageListSmall, whether it blinks, and the flag whose text is its hint.
#pragma once

#include <vector>

inline constexpr int kNoStatusHint = -1;

struct TStatusIcon {
  int image;
  bool blinks;
  int hint;  // flag value for the hint text, kNoStatusHint for none
};

// The icons of the flags set in mask, left to right.
std::vector<TStatusIcon> StatusIcons(int mask);

// The hint flag of the icon under x (from the panel's left edge) for icons iconWidth wide, 6
// apart; kNoStatusHint where there is none.
int StatusIconUnderX(int mask, int x, int iconWidth);

// Space an icon takes on the bar: its width and the gap after it.
inline int StatusIconStep(int iconWidth) { return iconWidth + 6; }
