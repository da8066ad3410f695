// A grid of texts addressed as (column, row), each cell also holding a number of its own (its
// object: a table row, an index, a state code); a column grows to show the whole of every text
// set in it. The leading FixedRows rows and FixedCols columns are part of the grid (they hold
// titles and numbers) but the user never makes them current nor selects them; a filter may
// refuse further cells (a double click on a refused cell is still reported). cellSelected
// reports every new current cell; filling under a QSignalBlocker keeps it quiet. A drawing
// function, when set, paints every cell itself. A grid that does not scroll sideways is never
// laid out narrower than its columns.
#pragma once

#include <QColor>
#include <QRect>
#include <QTableWidget>
#include <functional>

class QPainter;

// How a cell is drawn: a set of these flags.
enum TGridDrawState { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

// Cells of a selection, inclusive on every side.
struct TGridRect {
  int Left = -1;
  int Top = -1;
  int Right = -1;
  int Bottom = -1;

  bool operator==(const TGridRect&) const = default;
};

class TStringGrid : public QTableWidget {
  Q_OBJECT
  Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
  Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
  Q_PROPERTY(QColor FixedColor READ FixedColor WRITE SetFixedColor)

 public:
  using CellFilter = std::function<bool(int col, int row)>;
  using CellPainter = std::function<void(QPainter& painter, int col, int row, const QRect& rect,
                                         int state)>;

  explicit TStringGrid(QWidget* parent = nullptr);

  QString Cells(int col, int row) const;
  void SetCells(int col, int row, const QString& text);
  // 0 for a cell that holds none.
  int Objects(int col, int row) const;
  void SetObjects(int col, int row, int object);

  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int rows);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int cols);
  QColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(const QColor& color);

  // The current cell, -1 without one.
  int Col() const { return currentColumn(); }
  int Row() const { return currentRow(); }
  // Makes a cell current and the selection that cell (its row when whole rows are selected);
  // false, with nothing changed, for a fixed cell, a cell outside the grid or one the filter
  // refuses.
  bool SelectCell(int col, int row);
  // Selects the cells from (left, top) to (right, bottom), the first of them current; false,
  // with nothing changed, when that one cannot be selected.
  bool SelectRange(const TGridRect& range);
  // The smallest rectangle around the selected cells that are not fixed, else the current cell.
  TGridRect Selection() const;

  bool CanSelect(int col, int row) const;
  QSize minimumSizeHint() const override;
  void SetCellFilter(CellFilter filter) { cellFilter_ = std::move(filter); }
  void SetCellPainter(CellPainter painter);
  const CellPainter& Painter() const { return cellPainter_; }
  bool IsFixed(int col, int row) const { return col < fixedCols_ || row < fixedRows_; }

 signals:
  void cellSelected(int col, int row);

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QTableWidgetItem* CellItem(int col, int row);
  void WidenColumnFor(int col, const QString& text);
  bool Refused(const QModelIndex& index) const;

  int fixedRows_ = 1;
  int fixedCols_ = 1;
  QColor fixedColor_;
  CellFilter cellFilter_;
  CellPainter cellPainter_;
};
