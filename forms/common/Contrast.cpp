/*
 * Measures contrast through relative luminance and moves a colour's HSL lightness until it reaches
 * a wanted ratio. Readable searches towards black and towards white with MoveUntilReadable and
 * takes the shorter way; ReadableOn first reduces a brush to one colour and then calls Readable.
 * Nothing is kept between calls.
 */
#include "forms/common/Contrast.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qyl::forms {
namespace {

constexpr int kLightnessSteps = 1000;  // the search's steps from black to white

// Undoes the sRGB gamma of a channel from 0 to 1, linear up to 0.04045 and a power above.
double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

struct TMove {
  int steps;
  QColor color;
};

// The first colour towards black (-1) or white (+1) that reaches the ratio, as it is painted
// (8 bits a channel).
std::optional<TMove> MoveUntilReadable(const QColor& color, const QColor& other, double ratio, int direction) {
  float hue = 0, saturation = 0, lightness = 0, alpha = 1;
  color.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
  for (int step = 1;; ++step) {
    const float moved = lightness + float(direction * step) / kLightnessSteps;
    const float bounded = std::clamp(moved, 0.0f, 1.0f);
    // The rounding to 8 bits matters near the limit: on white, grey 119 gives about 4.48 and grey
    // 118 about 4.54.
    const QColor candidate(QColor::fromHslF(hue, saturation, bounded, alpha).rgba());
    if (ContrastRatio(candidate, other) >= ratio) return TMove{step, candidate};
    // Black or white itself has been tested before this gives up, and the check ends the loop.
    if (bounded != moved || bounded == 0.0f || bounded == 1.0f) return std::nullopt;
  }
}

}  // namespace

double RelativeLuminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& first, const QColor& second) {
  const double a = RelativeLuminance(first), b = RelativeLuminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor Readable(const QColor& color, const QColor& other, double ratio) {
  if (ContrastRatio(color, other) >= ratio) return color;
  const std::optional<TMove> darker = MoveUntilReadable(color, other, ratio, -1);
  const std::optional<TMove> lighter = MoveUntilReadable(color, other, ratio, +1);
  if (darker && (!lighter || darker->steps <= lighter->steps)) return darker->color;
  if (lighter) return lighter->color;
  // The ratios of black and white against one colour multiply to 21, so the better one is at least
  // about 4.58; only a higher demand gets here.
  const QColor black(Qt::black), white(Qt::white);
  return ContrastRatio(black, other) >= ContrastRatio(white, other) ? black : white;
}

QColor ReadableOn(const QColor& color, const QBrush& background, double ratio) {
  const QGradient* gradient = background.gradient();
  if (!gradient || gradient->stops().isEmpty()) return Readable(color, background.color(), ratio);
  QColor worst = gradient->stops().constFirst().second;
  for (const QGradientStop& stop : gradient->stops())
    if (ContrastRatio(color, stop.second) < ContrastRatio(color, worst)) worst = stop.second;
  return Readable(color, worst, ratio);
}

}  // namespace qyl::forms
