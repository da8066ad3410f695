/*
 * Draws three marks of 20 by 20 pixels on a transparent ground. Each public function hands Draw a
 * colour and a lambda that fills the path; Draw does the pen and painter setup, so the marks share
 * size and stroke.
 */
#include "update/StepPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace qyl::update {
namespace {

constexpr int kSize = 20;

QPixmap Draw(const QColor& colour, const std::function<void(QPainterPath&)>& shape) {
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The pen reaches 1.5 pixels beyond the path, so shapes kept between 4 and 16 are not cut off at
  // the edge.
  painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath path;
  shape(path);
  painter.drawPath(path);
  return picture;
}

}  // namespace

QPixmap DoneMark() {
  return Draw(QColor(0x1E, 0x8E, 0x3E), [](QPainterPath& path) {
    path.moveTo(4, 10);
    path.lineTo(8, 15);
    path.lineTo(16, 5);
  });
}

QPixmap FailureMark() {
  return Draw(QColor(0xC6, 0x28, 0x28), [](QPainterPath& path) {
    path.moveTo(5, 5);
    path.lineTo(15, 15);
    // A second moveTo begins a separate stroke; lineTo alone would join the two diagonals.
    path.moveTo(15, 5);
    path.lineTo(5, 15);
  });
}

QPixmap CurrentStepMark() {
  return Draw(QColor(0x15, 0x65, 0xC0), [](QPainterPath& path) {
    path.moveTo(4, 4);
    path.lineTo(14, 10);
    path.lineTo(4, 16);
  });
}

}  // namespace qyl::update
