// Paints the cells of a TStringGrid: through the grid's drawing function when it has one,
// otherwise fixed cells in the fixed colour with their text and the other cells as any table does.
#pragma once

#include <QStyledItemDelegate>

class TStringGrid;

class TStringGridDelegate : public QStyledItemDelegate {
 public:
  explicit TStringGridDelegate(TStringGrid* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  TStringGrid* grid_;
};
