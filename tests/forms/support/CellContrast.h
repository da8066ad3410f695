// How the texts of a grid's cells read on their fills, from a picture of the grid's viewport.
#pragma once

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QRect>
#include <algorithm>

#include "forms/common/Contrast.h"
#include "forms/common/TStringGrid.h"

namespace qyl::test {

// The fill is the colour just inside the cell's top left corner, the text the pixel that stands out
// most from it; the cell's outline and grid lines are left out.
inline double CellTextContrast(const QImage& picture, const QRect& cell) {
  const QColor fill = picture.pixelColor(cell.topLeft() + QPoint(2, 2));
  double most = 1;
  for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
    for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
      most = std::max(most, qyl::forms::ContrastRatio(picture.pixelColor(x, y), fill));
  return most;
}

// Expects the text of every cell that has one to read on its fill, and at least `cells` such
// cells. The grid is painted large, in a large bold font so that its strokes are whole pixels.
inline void ExpectCellTextsReadable(TStringGrid& grid, int cells) {
  QFont font = grid.font();
  font.setPixelSize(20);
  font.setBold(true);
  grid.setFont(font);
  grid.setFixedSize(1600, 1200);
  const QImage picture = grid.viewport()->grab().toImage();
  int checked = 0;
  for (int row = 0; row < grid.rowCount(); ++row)
    for (int col = 0; col < grid.columnCount(); ++col) {
      const QRect cell = grid.visualRect(grid.model()->index(row, col));
      if (grid.Cells(col, row).isEmpty() || !picture.rect().contains(cell)) continue;
      ++checked;
      EXPECT_GE(CellTextContrast(picture, cell), qyl::forms::kTextContrast) << "cell " << col << ", " << row;
    }
  EXPECT_GE(checked, cells);
}

}  // namespace qyl::test
