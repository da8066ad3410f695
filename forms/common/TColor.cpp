/*
 * Converts between packed colour values and QColor. The high byte decides the way: 0xFF leads to
 * the palette, zero to the three colour bytes, and other values to black.
 */
#include "forms/common/TColor.h"

namespace qyl::forms {
namespace {

// The palette entry that stands in for a system colour on this desktop.
QColor SystemColor(int index, const QPalette& palette) {
  // The caller passes just the low byte, so the case labels cut the flag off the constants too.
  switch (index) {
    case clInactiveCaption & 0xFF: return palette.color(QPalette::Inactive, QPalette::Highlight);
    case clWindow & 0xFF: return palette.color(QPalette::Base);
    case clWindowText & 0xFF: return palette.color(QPalette::Text);
    case clBtnFace & 0xFF: return palette.color(QPalette::Button);
    case cl3DLight & 0xFF: return palette.color(QPalette::Midlight);
    case clInfoBk & 0xFF: return palette.color(QPalette::ToolTipBase);
    case clHotLight & 0xFF: return palette.color(QPalette::Link);
    default: return Qt::black;
  }
}

}  // namespace

QColor ToQColor(TColor color, const QPalette& palette) {
  // Unsigned, because system colours are negative as TColor.
  const auto value = std::uint32_t(color);
  if ((value & 0xFF000000u) == std::uint32_t(clSystemColor))
    return SystemColor(value & 0xFF, palette);
  if (value & 0xFF000000u) return Qt::black;
  // 0x000080FF gives red 255, green 128 and blue 0.
  return QColor(value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF);
}

TColor FromQColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

}  // namespace qyl::forms
