// The working point of a map grid: the device's operating point on the two reference axes, fed
// by two polled packets or by the application, shown as a marker (a circle or a picture) and
// by highlighted active references.
#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include "dormant/items/TQylPacketData.h"

class TQylGrid;

class TGridWorkingPoint : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Enabled MEMBER Enabled)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(QColor Color READ Color WRITE SetMarkerColor)
  Q_PROPERTY(QColor ActiveRefColor READ ActiveRefColor WRITE SetActiveRefColor)
  Q_PROPERTY(int Dimension READ Dimension WRITE SetDimension)
  Q_PROPERTY(bool ShowActiveRef READ ShowActiveRef WRITE SetShowActiveRef)
  Q_PROPERTY(bool CustomDrawing READ CustomDrawing WRITE SetCustomDrawing)
  Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)

 public:
  explicit TGridWorkingPoint(TQylGrid* grid);  // named "Point"
  ~TGridWorkingPoint() override;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { Set(visible_, visible); }
  QColor Color() const { return color_; }
  QColor ActiveRefColor() const { return activeRefColor_; }
  // Index 1 sets the marker's colour, 2 the active references' colour.
  void SetColor(int index, const QColor& color);
  void SetMarkerColor(const QColor& color) { SetColor(1, color); }
  void SetActiveRefColor(const QColor& color) { SetColor(2, color); }
  int Dimension() const { return dimension_; }  // the circle's radius
  void SetDimension(int radius) { Set(dimension_, radius); }
  bool ShowActiveRef() const { return showActiveRef_; }
  void SetShowActiveRef(bool on) { Set(showActiveRef_, on); }
  bool CustomDrawing() const { return customDrawing_; }
  void SetCustomDrawing(bool on) { Set(customDrawing_, on); }
  const QPixmap& Glyph() const { return glyph_; }
  void SetGlyph(const QPixmap& picture) { Set(glyph_, picture); }  // a pixmap keeps its transparency

  // The packets carrying the point on the column axis and the row axis: the grid, not the
  // working point, registers with them, so their changes reach the grid.
  TQylPacketData* HorizontalPosition() const { return horizontal_; }
  void SetColPos(TQylPacketData* packet) { SetPosition(horizontal_, packet); }
  TQylPacketData* VerticalPosition() const { return vertical_; }
  void SetRowPos(TQylPacketData* packet) { SetPosition(vertical_, packet); }

  bool Enabled = false;  // follow the position packets

 private:
  template <typename T>
  void Set(T& member, const T& value) {
    member = value;
    Repaint();
  }
  void SetPosition(QPointer<TQylPacketData>& member, TQylPacketData* packet);
  void Repaint();

  TQylGrid* grid_;
  bool visible_ = false;
  QColor color_ = Qt::red;
  QColor activeRefColor_ = Qt::yellow;
  int dimension_ = 10;
  bool showActiveRef_ = false;
  bool customDrawing_ = false;
  QPixmap glyph_;
  QPointer<TQylPacketData> horizontal_;
  QPointer<TQylPacketData> vertical_;
};
