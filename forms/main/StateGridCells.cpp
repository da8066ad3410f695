/*
 * Paints the parts of a state grid cell and shows its hint, for a rectangle and position given by
 * the caller. The drawing functions keep no state. The hint function compares the grid's tool tip
 * and the caller's TCell with the new hint.
 */
#include "forms/main/StateGridCells.h"

#include <QPainter>
#include <QToolTip>

#include "forms/common/TColor.h"
#include "forms/common/TFormMainMembers.h"
#include "forms/common/TImageList.h"
#include "forms/common/TStringGrid.h"

namespace qyl::forms {

void DrawFixedStateCell(QPainter& painter, const TStringGrid& grid, const QRect& rect, int col, int row) {
  painter.fillRect(rect, grid.FixedColor());
  painter.setPen(ToQColor(clWindow, grid.palette()));
  painter.drawText(rect, Qt::AlignCenter, grid.Cells(col, row));
}

void DrawCentredPicture(QPainter& painter, const TImageList& images, const QRect& rect, int index) {
  if (index < 0 || index >= images.Count()) return;
  // A 16 pixel wide picture in a 40 pixel wide cell starts 12 pixels in.
  images.Draw(painter, rect.left() + (rect.width() - images.Width()) / 2,
              rect.top() + (rect.height() - images.Height()) / 2, index);
}

void DrawStateCellText(QPainter& painter, const TStringGrid& grid, const QRect& rect, int col, int row) {
  painter.setPen(grid.palette().color(QPalette::Text));
  painter.drawText(rect.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, grid.Cells(col, row));
}

void ShowStateCellHint(TStringGrid& grid, TCell& hinted, int row, int col, const QString& hint, QPoint at) {
  if (hint.isEmpty()) {
    grid.setToolTip(QString());
    return;
  }
  // The text alone is not enough, because neighbouring cells can have the same hint.
  if (hint == grid.toolTip() && hinted.Row == row && hinted.Col == col) return;
  QToolTip::hideText();
  grid.setToolTip(hint);
  QToolTip::showText(grid.viewport()->mapToGlobal(at), hint, grid.viewport());
  hinted = TCell{row, col};
}

}  // namespace qyl::forms
