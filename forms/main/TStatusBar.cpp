#include "forms/main/TStatusBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int kPanelGap = 2;
constexpr int kTextMargin = 3;
}  // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  setMouseTracking(true);
  connect(this, &QStatusBar::messageChanged, this, [this] { update(PanelRect(0)); });
}

void TStatusBar::SetPanelText(int index, const QString& text) {
  if (index < 0 || index >= int(panels_.size()) || panels_[index].Text == text) return;
  panels_[index].Text = text;
  update(PanelRect(index));
}

QRect TStatusBar::PanelRect(int index) const {
  if (index < 0 || index >= int(panels_.size())) return {};
  int left = 0;
  for (int i = 0; i < index; ++i) left += panels_[i].Width;
  const int width = index + 1 == int(panels_.size()) ? std::max(0, this->width() - left) : panels_[index].Width;
  return QRect(left, kPanelGap, width - kPanelGap, height() - kPanelGap);
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int i = 0; i < int(panels_.size()); ++i) {
    const QRect rect = PanelRect(i);
    painter.setPen(palette().color(QPalette::Mid));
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
