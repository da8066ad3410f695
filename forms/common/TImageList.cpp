/*
 * Holds pictures scaled on entry to one common size, so lookup and drawing need only check the
 * index.
 */
#include "forms/common/TImageList.h"

#include <QPainter>

TImageList::TImageList(const QString& name, QSize size, QObject* owner) : QObject(owner), size_(size) {
  setObjectName(name);
}

// Proportions are not kept: a 32 by 16 picture is squeezed into a 16 by 16 list.
void TImageList::Add(const QPixmap& picture) {
  images_.append(picture.size() == size_
                     ? picture
                     : picture.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QPixmap TImageList::Picture(int index) const {
  return index >= 0 && index < Count() ? images_[index] : QPixmap();
}

void TImageList::Draw(QPainter& painter, int x, int y, int index) const {
  if (index >= 0 && index < Count()) painter.drawPixmap(x, y, images_[index]);
}
