// What the system view's state grids share: their fixed cells, a cell's picture and text, and the
// hint over a cell shown at once.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class TImageList;
class TStringGrid;

// A grid cell.
struct TCell {
  int Row = 0;
  int Col = 0;
};

namespace qyl::forms {

// The grid's fixed colour, its text in the window colour, centred both ways.
void DrawFixedStateCell(QPainter& painter, const TStringGrid& grid, const QRect& rect, int col, int row);
// Picture `index` of the list centred in the cell; nothing past the list's end.
void DrawCentredPicture(QPainter& painter, const TImageList& images, const QRect& rect, int index);
// The cell's text centred across, 2 pixels below the top.
void DrawStateCellText(QPainter& painter, const TStringGrid& grid, const QRect& rect, int col, int row);
// An empty hint clears the grid's; another shows at `at` (in the viewport) at once unless it shows
// already over the cell, which becomes the hinted cell.
void ShowStateCellHint(TStringGrid& grid, TCell& hinted, int row, int col, const QString& hint, QPoint at);

}  // namespace qyl::forms
