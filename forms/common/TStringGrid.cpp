#include "forms/common/TStringGrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "forms/common/TColor.h"
#include "forms/common/TStringGridDelegate.h"

TStringGrid::TStringGrid(QWidget* parent)
    : QTableWidget(parent), fixedColor_(qyl::forms::ToQColor(qyl::forms::clBtnFace, palette())) {
  setItemDelegate(new TStringGridDelegate(this));
  setEditTriggers(NoEditTriggers);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
    if (row >= 0 && col >= 0) emit cellSelected(col, row);
  });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { updateGeometry(); });
  connect(horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] { updateGeometry(); });
}

// A grid that never scrolls sideways is at least as wide as its columns, with room for the
// vertical scroll bar whenever it may show.
QSize TStringGrid::minimumSizeHint() const {
  QSize size = QTableWidget::minimumSizeHint();
  if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) return size;
  int width = 2 * frameWidth();
  for (int col = 0; col < columnCount(); ++col) width += isColumnHidden(col) ? 0 : columnWidth(col);
  if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) width += verticalScrollBar()->sizeHint().width();
  size.setWidth(std::max(size.width(), width));
  return size;
}

QString TStringGrid::Cells(int col, int row) const {
  const QTableWidgetItem* cell = item(row, col);
  return cell ? cell->text() : QString();
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
  QTableWidgetItem* cell = CellItem(col, row);
  if (!cell) return;
  cell->setText(text);
  WidenColumnFor(col, text);
}

// A shown column grows to the widest text set in it, with the margins the cells draw beside it;
// a grid sized to its columns grows with it.
void TStringGrid::WidenColumnFor(int col, const QString& text) {
  if (text.isEmpty() || isColumnHidden(col) || columnWidth(col) == 0) return;
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fontMetrics().horizontalAdvance(line));
  const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  const int grow = widest + margins - columnWidth(col);
  if (grow <= 0) return;
  setColumnWidth(col, columnWidth(col) + grow);
  if (minimumWidth() == maximumWidth() && maximumWidth() < QWIDGETSIZE_MAX) setFixedWidth(maximumWidth() + grow);
}

int TStringGrid::Objects(int col, int row) const {
  const QTableWidgetItem* cell = item(row, col);
  return cell ? cell->data(Qt::UserRole).toInt() : 0;
}

void TStringGrid::SetObjects(int col, int row, int object) {
  if (QTableWidgetItem* cell = CellItem(col, row)) cell->setData(Qt::UserRole, object);
}

// The item of a cell inside the grid, made on first use; none outside.
QTableWidgetItem* TStringGrid::CellItem(int col, int row) {
  if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount()) return nullptr;
  QTableWidgetItem* cell = item(row, col);
  if (!cell) {
    cell = new QTableWidgetItem;
    setItem(row, col, cell);
  }
  return cell;
}

void TStringGrid::SetFixedRows(int rows) {
  fixedRows_ = std::max(rows, 0);
  viewport()->update();
}

void TStringGrid::SetFixedCols(int cols) {
  fixedCols_ = std::max(cols, 0);
  viewport()->update();
}

void TStringGrid::SetFixedColor(const QColor& color) {
  fixedColor_ = color;
  viewport()->update();
}

void TStringGrid::SetCellPainter(CellPainter painter) {
  cellPainter_ = std::move(painter);
  viewport()->update();
}

bool TStringGrid::CanSelect(int col, int row) const {
  if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount() || IsFixed(col, row))
    return false;
  return !cellFilter_ || cellFilter_(col, row);
}

bool TStringGrid::SelectCell(int col, int row) {
  if (!CanSelect(col, row)) return false;
  setCurrentCell(row, col);
  return true;
}

bool TStringGrid::SelectRange(const TGridRect& range) {
  if (!SelectCell(range.Left, range.Top)) return false;
  setRangeSelected(QTableWidgetSelectionRange(range.Top, range.Left, range.Bottom, range.Right),
                   true);
  return true;
}

TGridRect TStringGrid::Selection() const {
  TGridRect box;
  for (const QModelIndex& index : selectedIndexes()) {
    const int col = index.column();
    const int row = index.row();
    if (IsFixed(col, row)) continue;
    if (box.Left < 0)
      box = {col, row, col, row};
    else
      box = {std::min(box.Left, col), std::min(box.Top, row), std::max(box.Right, col),
             std::max(box.Bottom, row)};
  }
  if (box.Left < 0 && Col() >= 0 && Row() >= 0) box = {Col(), Row(), Col(), Row()};
  return box;
}

bool TStringGrid::Refused(const QModelIndex& index) const {
  return index.isValid() && !CanSelect(index.column(), index.row());
}

// The keys move only onto cells that can be selected; without a current cell they start on the
// first cell after the fixed ones.
QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (!currentIndex().isValid()) {
    const QModelIndex first = model()->index(fixedRows_, fixedCols_);
    return Refused(first) ? QModelIndex() : first;
  }
  const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
  return Refused(next) ? currentIndex() : next;
}

// The mouse neither selects a refused cell nor drags a range onto one.
void TStringGrid::mousePressEvent(QMouseEvent* event) {
  if (Refused(indexAt(event->position().toPoint()))) return event->accept();
  QTableWidget::mousePressEvent(event);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::NoButton && Refused(indexAt(event->position().toPoint())))
    return event->accept();
  QTableWidget::mouseMoveEvent(event);
}

// A double click on a refused cell (a column title, say) is still reported.
void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!Refused(index)) return QTableWidget::mouseDoubleClickEvent(event);
  event->accept();
  emit doubleClicked(index);
}
