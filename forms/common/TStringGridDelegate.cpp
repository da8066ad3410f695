/*
 * Draws one table cell per call, trying in order the grid's own drawing function, the fixed-cell
 * look and the standard item painting.
 */
#include "forms/common/TStringGridDelegate.h"

#include <QPainter>

#include "forms/common/Contrast.h"
#include "forms/common/TStringGrid.h"

TStringGridDelegate::TStringGridDelegate(TStringGrid* grid)
    : QStyledItemDelegate(grid), grid_(grid) {}

void TStringGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const int col = index.column();
  const int row = index.row();
  const bool fixed = grid_->IsFixed(col, row);
  int state = fixed ? gdFixed : 0;
  // Fixed cells take neither the selected nor the focused bit, so the drawing function receives
  // gdFixed alone for them.
  if (!fixed && option.state.testFlag(QStyle::State_Selected)) state |= gdSelected;
  if (!fixed && option.state.testFlag(QStyle::State_HasFocus)) state |= gdFocused;

  if (grid_->Painter()) {
    // Saving and restoring keeps the clip, and the pens or brushes the drawing function sets, from
    // leaking into the cells painted next.
    painter->save();
    painter->setClipRect(option.rect);
    grid_->Painter()(*painter, col, row, option.rect, state);
    painter->restore();
  } else if (fixed) {
    painter->fillRect(option.rect, grid_->FixedColor());
    painter->setPen(qyl::forms::Readable(option.palette.color(QPalette::ButtonText), grid_->FixedColor()));
    painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data().toString());
  } else {
    QStyledItemDelegate::paint(painter, option, index);
  }
}
