/*
 * Fixes a grid's size from its column widths, default row height and frame; 12 rows with maxShown
 * 8 give the height of 8 rows.
 */
#include "forms/main/GridSize.h"

#include <QHeaderView>
#include <QScrollBar>

#include "forms/common/TStringGrid.h"

namespace qyl::forms {

void FitGridRows(TStringGrid& grid, int maxShown) {
  const bool scrolls = grid.rowCount() > maxShown;
  grid.setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const int shown = scrolls ? maxShown : grid.rowCount();
  int width = 2 * grid.frameWidth();
  for (int col = 0; col < grid.columnCount(); ++col) width += grid.columnWidth(col);
  // The bar takes its room from inside the frame, so the columns need this extra width.
  if (scrolls) width += grid.verticalScrollBar()->sizeHint().width();
  grid.setFixedSize(width, shown * grid.verticalHeader()->defaultSectionSize() + 2 * grid.frameWidth());
}

}  // namespace qyl::forms
