/*
 * Turns a grid cell into a screen point and opens a menu there, wherever the mouse is.
 */
#include "forms/common/GridPopup.h"

#include <QMenu>

#include "forms/common/TStringGrid.h"

namespace qyl::forms {

QPoint CellCorner(const TStringGrid& grid, int col, int row) {
  const QRect cell = grid.visualItemRect(grid.item(row, col));
  // A cell whose item gives no valid rectangle, such as one without an item, is placed by its
  // column and row geometry.
  const QRect rect = cell.isValid() ? cell : QRect(grid.columnViewportPosition(col), grid.rowViewportPosition(row),
                                                   grid.columnWidth(col), grid.rowHeight(row));
  return grid.viewport()->mapToGlobal(rect.bottomRight());
}

void PopupAtCell(QMenu& menu, const TStringGrid& grid, int col, int row) { menu.popup(CellCorner(grid, col, row)); }

}  // namespace qyl::forms
