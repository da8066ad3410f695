// A grid's pop-up menu opened from the keyboard: at the bottom right corner of a cell.
#pragma once

#include <QPoint>

class QMenu;
class TStringGrid;

namespace qyl::forms {

// The screen position of the bottom right corner of the cell.
QPoint CellCorner(const TStringGrid& grid, int col, int row);
void PopupAtCell(QMenu& menu, const TStringGrid& grid, int col, int row);

}  // namespace qyl::forms
