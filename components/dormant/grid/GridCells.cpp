/*
 * Supplies the table view with cell counts and flags, and passes drawing and editing on to the
 * grid. The model holds no cell contents: the delegate fetches the edit text from the grid and
 * returns the typed text to it. Both address cells to the grid by column first, then row.
 */
#include "dormant/grid/GridCells.h"

#include <QLineEdit>

#include "dormant/grid/TQylGrid.h"

namespace qyl::dormant {

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  // With one fixed row and column, any cell in row 0 or column 0 can be neither selected nor
  // edited.
  if (index.column() < fixedCols_ || index.row() < fixedRows_) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable_) flags |= Qt::ItemIsEditable;
  return flags;
}

void GridModel::SetColumnCount(int count) {
  count = std::max(count, 1);
  if (count > cols_) {
    // Qt wants the inclusive range announced before the count changes: growing from 5 to 8 inserts
    // 5 to 7.
    beginInsertColumns(QModelIndex(), cols_, count - 1);
    cols_ = count;
    endInsertColumns();
  } else if (count < cols_) {
    beginRemoveColumns(QModelIndex(), count, cols_ - 1);
    cols_ = count;
    endRemoveColumns();
  }
}

void GridModel::SetRowCount(int count) {
  count = std::max(count, 1);
  if (count > rows_) {
    beginInsertRows(QModelIndex(), rows_, count - 1);
    rows_ = count;
    endInsertRows();
  } else if (count < rows_) {
    beginRemoveRows(QModelIndex(), count, rows_ - 1);
    rows_ = count;
    endRemoveRows();
  }
}

void GridModel::SetFixed(int cols, int rows) {
  fixedCols_ = cols;
  fixedRows_ = rows;
  emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

GridDelegate::GridDelegate(TQylGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  grid_->DrawCell(*painter, index.column(), index.row(), option);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  // Returning no editor keeps the view from opening one.
  if (!grid_->CanEditCells()) return nullptr;
  auto* editor = new QLineEdit(parent);
  editor->setObjectName(QStringLiteral("InplaceEditor"));
  editor->setFrame(false);
  return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  static_cast<QLineEdit*>(editor)->setText(grid_->GetEditText(index.column(), index.row()));
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  // The model argument is passed over because the value belongs to the grid.
  grid_->SetEditText(index.column(), index.row(), static_cast<QLineEdit*>(editor)->text());
}

}  // namespace qyl::dormant
