// A list of equally sized pictures addressed by index, as the pages and the status bar draw them.
#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>

class QPainter;

class TImageList : public QObject {
  Q_OBJECT

 public:
  TImageList(const QString& name, QSize size, QObject* owner);

  QSize Size() const { return size_; }
  int Width() const { return size_.width(); }
  int Height() const { return size_.height(); }
  int Count() const { return static_cast<int>(images_.size()); }
  // A picture of another size is scaled to the list's size.
  void Add(const QPixmap& picture);
  // A null picture for an index outside the list.
  QPixmap Picture(int index) const;
  // Draws nothing for an index outside the list.
  void Draw(QPainter& painter, int x, int y, int index) const;

 private:
  QSize size_;
  QList<QPixmap> images_;
};
