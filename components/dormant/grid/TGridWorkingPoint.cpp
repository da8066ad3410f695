/*
 * Stores the look and the position packets of the point, repainting the grid when the look
 * changes.
 */
#include "dormant/grid/TGridWorkingPoint.h"

#include "dormant/grid/TQylGrid.h"

TGridWorkingPoint::TGridWorkingPoint(TQylGrid* grid) : QObject(grid), grid_(grid) {
  setObjectName(QStringLiteral("Point"));
}

TGridWorkingPoint::~TGridWorkingPoint() {
  if (horizontal_) horizontal_->RemoveClient(grid_);
  if (vertical_) vertical_->RemoveClient(grid_);
}

void TGridWorkingPoint::SetColor(int index, const QColor& color) {
  if (index == 1)
    Set(color_, color);
  else if (index == 2)
    Set(activeRefColor_, color);
}

// The grid is taken off the old packet before it joins the new one; null just ends the following.
void TGridWorkingPoint::SetPosition(QPointer<TQylPacketData>& member, TQylPacketData* packet) {
  if (member) member->RemoveClient(grid_);
  member = packet;
  if (member) member->AddClient(grid_);
}

void TGridWorkingPoint::Repaint() { grid_->viewport()->update(); }
