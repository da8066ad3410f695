/*
 * Paints a keypad as a rounded plate with a grid of round keys, its size computed from the key
 * count.
 */
#include "forms/main/KeypadPictures.h"

#include <QPainter>

namespace qyl::forms {

QPixmap KeypadPicture(KeypadModel model) {
  const int columns = model == KeypadModel::A ? 4 : 3;
  const int rows = model == KeypadModel::A ? 1 : 2;
  constexpr int kKey = 22;
  constexpr int kGap = 8;
  // One gap precedes each key and one closes the row: model A is 4 * 30 + 8 = 128 by 38, model B
  // 98 by 68.
  const QSize size(columns * (kKey + kGap) + kGap, rows * (kKey + kGap) + kGap);
  QPixmap picture(size);
  // A new pixmap's content is undefined, and the plate leaves the corners bare.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x30, 0x30, 0x38), 1.5));
  painter.setBrush(QColor(0x50, 0x58, 0x68));
  // The inset is half the pen width, which keeps the outline inside the picture.
  painter.drawRoundedRect(QRectF(0.75, 0.75, size.width() - 1.5, size.height() - 1.5), 6, 6);
  painter.setBrush(QColor(0xE8, 0xEA, 0xEE));
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      painter.drawEllipse(QRectF(kGap + column * (kKey + kGap), kGap + row * (kKey + kGap), kKey, kKey));
  return picture;
}

}  // namespace qyl::forms
