// Colours as the pages give them: a 32-bit value with red in the low byte, then green, then blue
// (0x00BBGGRR), or a system colour (0xFF000000 or the index of a system colour) that follows the
// application's palette.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace qyl::forms {

using TColor = std::int32_t;

constexpr TColor RGB(int red, int green, int blue) {
  return TColor((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

inline constexpr TColor clBlack = RGB(0, 0, 0);
inline constexpr TColor clMaroon = RGB(128, 0, 0);
inline constexpr TColor clGreen = RGB(0, 128, 0);
inline constexpr TColor clOlive = RGB(128, 128, 0);
inline constexpr TColor clNavy = RGB(0, 0, 128);
inline constexpr TColor clPurple = RGB(128, 0, 128);
inline constexpr TColor clTeal = RGB(0, 128, 128);
inline constexpr TColor clGray = RGB(128, 128, 128);
inline constexpr TColor clSilver = RGB(192, 192, 192);
inline constexpr TColor clRed = RGB(255, 0, 0);
inline constexpr TColor clLime = RGB(0, 255, 0);
inline constexpr TColor clYellow = RGB(255, 255, 0);
inline constexpr TColor clBlue = RGB(0, 0, 255);
inline constexpr TColor clFuchsia = RGB(255, 0, 255);
inline constexpr TColor clAqua = RGB(0, 255, 255);
inline constexpr TColor clWhite = RGB(255, 255, 255);
inline constexpr TColor clCream = RGB(255, 251, 240);

// System colours: the flag in the high byte and the index of the system colour below it.
inline constexpr TColor clSystemColor = TColor(0xFF000000u);
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;

// The colour to paint with; a system colour is taken from `palette`, an unknown one is black.
QColor ToQColor(TColor color, const QPalette& palette = QPalette());
// The plain colour of `color`, its alpha dropped.
TColor FromQColor(const QColor& color);

}  // namespace qyl::forms
