// The map grid's cells for the table view: a model that only counts them and tells fixed from
// data cells, and a delegate that lets the grid draw each one and edit a data cell in place.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

class TQylGrid;

namespace qyl::dormant {

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }
  QVariant data(const QModelIndex&, int) const override { return QVariant(); }
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Counts below 1 become 1; the sizes of the cells that stay are kept.
  void SetColumnCount(int count);
  void SetRowCount(int count);
  void SetFixed(int cols, int rows);
  void SetEditable(bool editable) { editable_ = editable; }

 private:
  int rows_ = 5;
  int cols_ = 5;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  bool editable_ = false;
};

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit GridDelegate(TQylGrid* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  TQylGrid* grid_;
};

}  // namespace qyl::dormant
