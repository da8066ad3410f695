/*
 * Lays out, measures and paints a row of panels on a QStatusBar. Every setter measures a panel
 * before and after its change, and Changed then decides between repainting that panel and a new
 * layout. Rectangles are not stored: PanelRects works them out again from the panels and the bar's
 * current width at each use.
 */
#include "forms/main/TStatusBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace {
constexpr int kPanelGap = 2;
constexpr int kTextMargin = 3;
}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  setMouseTracking(true);
  // paintEvent draws the current message in panel 0, so a new message needs that panel repainted.
  connect(this, &QStatusBar::messageChanged, this, [this] { update(PanelRect(0)); });
}

void TStatusBar::SetPanelText(int index, const QString& text) {
  if (index < 0 || index >= int(panels_.size()) || panels_[index].Text == text) return;
  const int before = LeastWidth(index);
  panels_[index].Text = text;
  Changed(index, before);
}

void TStatusBar::SetPanelContentWidth(int index, int width) {
  if (index < 0 || index >= int(panels_.size()) || panels_[index].ContentWidth == width) return;
  const int before = LeastWidth(index);
  panels_[index].ContentWidth = width;
  Changed(index, before);
}

// A panel whose least width changed may move the others.
void TStatusBar::Changed(int index, int leastBefore) {
  // Panel 0 always has least width 0, so a change to it ends here.
  if (LeastWidth(index) == leastBefore) {
    update(PanelRect(index));
    return;
  }
  updateGeometry();
  update();
}

// With a text 40 wide and a content width of 60, the text needs 46, the content wins, and the
// result is 62 with the gap.
int TStatusBar::LeastWidth(int index) const {
  if (index == 0) return 0;
  const Panel& panel = panels_[index];
  const int text = panel.Text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(panel.Text) + 2 * kTextMargin;
  return std::max(text, panel.ContentWidth) + kPanelGap;
}

std::vector<QRect> TStatusBar::PanelRects() const {
  std::vector<int> least;
  std::vector<int> widths;
  int excess = -width();
  for (int i = 0; i < int(panels_.size()); ++i) {
    least.push_back(LeastWidth(i));
    widths.push_back(std::max(panels_[i].Width, least.back()));
    excess += widths.back();
  }
  // With a bar of 200, widths 150, 50, 52 and least widths 0, 40, 52, the excess is 52; panel 0
  // gives it all and becomes 98.
  for (int i = 0; i < int(widths.size()) && excess > 0; ++i) {
    const int given = std::clamp(widths[i] - least[i], 0, excess);
    widths[i] -= given;
    excess -= given;
  }
  std::vector<QRect> rects;
  int left = 0;
  for (int i = 0; i < int(widths.size()); ++i) {
    const int width = i + 1 == int(widths.size()) ? std::max(0, this->width() - left) : widths[i];
    rects.emplace_back(left, kPanelGap, width - kPanelGap, height() - kPanelGap);
    left += widths[i];
  }
  return rects;
}

QRect TStatusBar::PanelRect(int index) const {
  if (index < 0 || index >= int(panels_.size())) return {};
  return PanelRects()[index];
}

QSize TStatusBar::minimumSizeHint() const {
  int width = 0;
  for (int i = 0; i < int(panels_.size()); ++i) width += LeastWidth(i);
  return {width, QStatusBar::minimumSizeHint().height()};
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const std::vector<QRect> rects = PanelRects();
  for (int i = 0; i < int(panels_.size()); ++i) {
    const QRect& rect = rects[i];
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen draws past the right and bottom of the rectangle, hence the -1.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (panels_[i].OwnerDrawn) {
      if (OnDrawPanel) OnDrawPanel(painter, i, rect);
      continue;
    }
    const QString text = i == 0 ? currentMessage() : panels_[i].Text;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect.adjusted(kTextMargin, 0, -kTextMargin, 0), int(panels_[i].Alignment | Qt::AlignVCenter), text);
  }
}

void TStatusBar::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
  QStatusBar::mouseMoveEvent(event);
}
