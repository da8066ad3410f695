// Readable colours: the contrast ratio of two colours as WCAG 2 defines it, and a colour moved in
// lightness, its hue and saturation kept, just far enough to reach a ratio against another.
#pragma once

#include <QBrush>
#include <QColor>

namespace qyl::forms {

// The least ratio of text against its background.
inline constexpr double kTextContrast = 4.5;

// The relative luminance of the colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& color);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& first, const QColor& second);

// `color` as it stands when it reaches `ratio` against `other`; otherwise darkened or lightened
// (whichever needs the smaller change) until it does, or black or white when neither reaches it.
QColor Readable(const QColor& color, const QColor& other, double ratio = kTextContrast);
// The same against a brush: its colour, or the stop of its gradient it reads worst on.
QColor ReadableOn(const QColor& color, const QBrush& background, double ratio = kTextContrast);

}  // namespace qyl::forms
