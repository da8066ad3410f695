/*
 * Shows a matrix as a table that draws its own cells, with an optional header row and column taken
 * from the references. Matrix and packet changes arrive through Perform. A new dimension passes
 * through ApplyLayoutRule, which sets counts and fixed cells, and each changed count refits the
 * cells through SizeChanged. View coordinates include the headers, so data access subtracts
 * fixedCols_ and fixedRows_. Painting reads the matrix and vectors directly, then lays the marker
 * on top.
 */
#include "dormant/grid/TQylGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include "controls/NumberText.h"
#include "dormant/controls/FormatFloat.h"
#include "dormant/grid/GridCells.h"
#include "dormant/grid/TFormModMappa.h"

namespace {

constexpr int kDefaultColWidth = 64;
constexpr int kDefaultRowHeight = 24;
constexpr int kTextMargin = 2;

// Used both to list the texts and to find them again, so the paths agree.
QString MsgStringPath(qsizetype i) { return QStringLiteral("->MsgStrings->Strings[%1]").arg(i); }

}  // namespace

TQylGrid::TQylGrid(QWidget* parent)
    : QTableView(parent), model_(new qyl::dormant::GridModel(this)), resizer_(new TResizer(this, this)),
      colReferences_(new TGridReference(this, QStringLiteral("Columns"))),
      rowReferences_(new TGridReference(this, QStringLiteral("Rows"))),
      msgStrings_({QStringLiteral("Caption=Modifica valori mappa"), QStringLiteral("ButtonOk=&OK"),
                   QStringLiteral("ButtonCancel=&Annulla"), QStringLiteral("GroupMode=Modalit\u00E0"),
                   QStringLiteral("Mode1=A&ssoluta"), QStringLiteral("Mode2=&Relativa"),
                   QStringLiteral("Mode3=&Percentuale")}),
      workingPoint_(new TGridWorkingPoint(this)) {
  setModel(model_);
  setItemDelegate(new qyl::dormant::GridDelegate(this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    // Qt's default minimum depends on the style and could hold cells above the small sizes the
    // fitting computes.
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
  }
  // A section includes its grid line: 64 pixels of cell and one of line make 65.
  horizontalHeader()->setDefaultSectionSize(kDefaultColWidth + 1);
  verticalHeader()->setDefaultSectionSize(kDefaultRowHeight + 1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  SetOptions(TGridOptions(goFixedVertLine) | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect |
             goDrawFocusSelected);
  resizer_->SetResizingMode(resizer_->ResizingMode() | TResizer::raVertical | TResizer::raCorner);
  // Comes last because it needs the references and the model. With no matrix yet it only sets the
  // fixed cells.
  Refresh();
}

TQylGrid::~TQylGrid() {
  if (data_) data_->RemoveClient(this);
}

// ---- the map and its references ----

void TQylGrid::SetMatrix(TQylMatrix* matrix) {
  if (data_) data_->RemoveClient(this);
  data_ = matrix;
  if (data_) data_->AddClient(this);
  Refresh();
}

void TQylGrid::SetDataFormat(const QString& format) {
  dataFormat_ = format;
  viewport()->update();
}

// Switching on fits the cells to the control at once; switching off leaves the sizes as they are.
void TQylGrid::SetAutoSize(bool on) {
  autoSize_ = on;
  if (!on) return;
  AdjustColWidths(false);
  AdjustRowHeights(false);
}

void TQylGrid::SetAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  viewport()->update();
}

void TQylGrid::SetOptions(TGridOptions options) {
  options_ = options;
  // The view draws its lines in both directions together.
  setShowGrid(options & (goFixedVertLine | goVertLine | goFixedHorzLine | goHorzLine));
  // Contiguous selection keeps the selected cells a rectangle, which is the form Selection()
  // reports.
  setSelectionMode(options & goRangeSelect ? ContiguousSelection : SingleSelection);
  model_->SetEditable(options & goEditing);
  // Model and triggers follow the same option. Without goEditing no in-place editor opens, and
  // Enter or a double click leads to the value dialog.
  setEditTriggers(options & goEditing ? EditTriggers(DoubleClicked | AnyKeyPressed | EditKeyPressed) : NoEditTriggers);
  viewport()->update();
}

void TQylGrid::Refresh() {
  if (data_)
    ApplyLayoutRule(data_->ColCount(), data_->RowCount());
  else
    SetFixed(rowReferences_->Visible() ? 1 : 0, colReferences_->Visible() ? 1 : 0);
}

// A map of 8 columns and 6 rows with both references visible becomes 9 by 7 with one fixed column
// and row. The counts go first because SetFixed clamps against them.
void TQylGrid::ApplyLayoutRule(int dataCols, int dataRows) {
  const int cols = rowReferences_->Visible() ? 1 : 0;
  const int rows = colReferences_->Visible() ? 1 : 0;
  SetColCount(dataCols + cols);
  SetRowCount(dataRows + rows);
  SetFixed(cols, rows);
}

intptr_t TQylGrid::Perform(unsigned msg, intptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case WM_DATACHANGED:
      // Only the matrix itself causes a full repaint; a change from another sender, such as a
      // position packet, just updates the working point.
      if (data_ && wParam == reinterpret_cast<intptr_t>(data_.data())) viewport()->update();
      UpdateWorkingPoint();
      break;
    case WM_CHANGEDATADIM: {
      // wParam carries the columns and lParam the rows; both are raised to at least 1, which
      // SetFixed relies on.
      const int cols = std::max<int>(static_cast<int>(wParam), 1);
      const int rows = std::max<int>(static_cast<int>(lParam), 1);
      ApplyLayoutRule(cols, rows);
      // The reference vectors are made as long as the map, one element per column or row.
      // Comparing first avoids setting a dimension that already fits.
      if (TQylVector* vector = colReferences_->Data(); vector && vector->ArrayDimension() != cols)
        vector->SetArrayDimension(cols);
      if (TQylVector* vector = rowReferences_->Data(); vector && vector->ArrayDimension() != rows)
        vector->SetArrayDimension(rows);
      break;
    }
    case WM_STARTRESIZING: StartResizing(); break;
    case WM_ENDRESIZING: EndResizing(); break;
    default: break;
  }
  return 0;
}

// ---- cells ----

int TQylGrid::ColCount() const { return model_->columnCount(); }

void TQylGrid::SetColCount(int count) {
  // An unchanged count returns early, so the cells are not laid out again and keep their sizes.
  if (count == ColCount()) return;
  model_->SetColumnCount(count);
  SizeChanged();
}

int TQylGrid::RowCount() const { return model_->rowCount(); }

void TQylGrid::SetRowCount(int count) {
  if (count == RowCount()) return;
  model_->SetRowCount(count);
  SizeChanged();
}

void TQylGrid::SetFixedCols(int count) { SetFixed(count, fixedRows_); }

void TQylGrid::SetFixedRows(int count) { SetFixed(fixedCols_, count); }

void TQylGrid::SetFixed(int cols, int rows) {
  // At least one cell stays unfixed: a single column with one header asked for gives 0 fixed
  // columns. The count must be 1 or more, or the clamp's upper bound would lie below its lower.
  fixedCols_ = std::clamp(cols, 0, ColCount() - 1);
  fixedRows_ = std::clamp(rows, 0, RowCount() - 1);
  model_->SetFixed(fixedCols_, fixedRows_);
  // The current cell must not rest in a header, so it moves to the first data cell.
  if (!DataCell(Col(), Row())) setCurrentIndex(model_->index(fixedRows_, fixedCols_));
}

// A section of 65 with a line of 1 reports 64; SetColWidths adds the line back.
int TQylGrid::ColWidths(int col) const { return columnWidth(col) - GridLineWidth(); }

void TQylGrid::SetColWidths(int col, int width) {
  setColumnWidth(col, width + GridLineWidth());
  if (!adjusting_) AdjustColWidths(true);  // a width set from outside: the control follows
}

int TQylGrid::RowHeights(int row) const { return rowHeight(row) - GridLineWidth(); }

void TQylGrid::SetRowHeights(int row, int height) {
  setRowHeight(row, height + GridLineWidth());
  if (!adjusting_) AdjustRowHeights(true);
}

// Adds what surrounds the viewport: with an outer width of 204 and a client of 200, a client of
// 250 needs 254.
void TQylGrid::SetClientWidth(int width) { resize(width + this->width() - ClientWidth(), height()); }

void TQylGrid::SetClientHeight(int height) { resize(width(), height + this->height() - ClientHeight()); }

// The model takes the row first, while the grid's own methods take the column first.
QRect TQylGrid::CellRect(int col, int row) const { return visualRect(model_->index(row, col)); }

// Qt gives -1 for a position outside the cells, which callers have to test.
TQylGrid::TGridCoord TQylGrid::MouseCoord(int x, int y) const { return {columnAt(x), rowAt(y)}; }

void TQylGrid::SetCell(int col, int row) { setCurrentIndex(model_->index(row, col)); }

// Returns the rectangle around the selected cells, or the current cell alone when nothing is
// selected.
TQylGrid::TGridRect TQylGrid::Selection() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return {Col(), Row(), Col(), Row()};
  TGridRect rect{selected.front().column(), selected.front().row(), selected.front().column(), selected.front().row()};
  for (const QModelIndex& index : selected) {
    rect.Left = std::min(rect.Left, index.column());
    rect.Right = std::max(rect.Right, index.column());
    rect.Top = std::min(rect.Top, index.row());
    rect.Bottom = std::max(rect.Bottom, index.row());
  }
  return rect;
}

void TQylGrid::SetSelection(const TGridRect& rect) {
  const QModelIndex topLeft = model_->index(rect.Top, rect.Left);
  // Moves the current cell without touching the selection; the next call then replaces the
  // selection in one step.
  selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(topLeft, model_->index(rect.Bottom, rect.Right)),
                           QItemSelectionModel::ClearAndSelect);
}

QString TQylGrid::FormatDataNumber(double value, const QString& format) {
  return qyl::dormant::FormatFloat(format, value);
}

bool TQylGrid::CanEditCells() const { return (options_ & goEditing) && data_ && !data_->ReadOnly; }

QString TQylGrid::GetEditText(int col, int row) {
  if (!CanEditCells()) return QString();  // no in-place editor opens
  double value = 0;
  if (!data_->GetData(&value, row - fixedRows_, col - fixedCols_)) return QString();
  return FormatDataNumber(value, dataFormat_);
}

// Text that is not a number, or a read-only matrix, leaves the data alone. The cell is repainted
// in each case, so it shows the stored value again.
void TQylGrid::SetEditText(int col, int row, const QString& text) {
  if (!data_) return;
  if (!data_->ReadOnly)
    if (const std::optional<double> value = qyl::controls::ParseNumber(text))
      data_->SetData(*value, row - fixedRows_, col - fixedCols_);
  viewport()->update(CellRect(col, row));
}

// ---- keys and mouse ----

void TQylGrid::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With in-place editing the key goes on to the view; otherwise it opens the value dialog.
      if (options_ & goEditing) break;
      EditValoriMappa();
      return;
    case Qt::Key_Up:
      // Focus leaves upward only from the first data row. With Shift the key goes to the view,
      // where it extends the selection.
      if (Row() != fixedRows_ || !ArrowMoveFocus || shift) break;
      FocusPrevControl();
      return;
    case Qt::Key_Down:
      if (Row() != RowCount() - 1 || !ArrowMoveFocus || shift) break;
      FocusNextControl();
      return;
    default: break;
  }
  QTableView::keyPressEvent(event);
}

void TQylGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const TGridCoord cell = MouseCoord(at.x(), at.y());
  if (cell.X < 0 || cell.Y < 0) return;
  const bool headerCol = cell.X < fixedCols_;
  const bool headerRow = cell.Y < fixedRows_;
  // The corner belongs to neither reference, so it opens no dialog.
  if (headerCol && headerRow) return;
  if (headerRow)
    EditRiferimentiMappa(true);
  else if (headerCol)
    EditRiferimentiMappa(false);
  else if (!(options_ & goEditing))
    EditValoriMappa();
}

// ---- drawing ----

QString TQylGrid::HeaderText(const TGridReference& reference, int index) const {
  switch (reference.Type()) {
    case TGridReference::rtData: {
      double value = 0;
      // Without a vector the value stays 0 and is formatted like any other.
      if (TQylVector* vector = reference.Data()) vector->GetData(&value, static_cast<unsigned>(index));
      return FormatDataNumber(value, reference.DataFormat());
    }
    case TGridReference::rtStrings:
      // Fewer descriptions than cells leave the remaining headers blank.
      return index < reference.Descriptions().size() ? reference.Descriptions()[index] : QString();
    case TGridReference::rtNone: break;
  }
  return QString();
}

// Picks text, alignment and colours by the kind of cell, then draws them in one common part at the
// end.
void TQylGrid::DrawCell(QPainter& painter, int col, int row, const QStyleOptionViewItem& option) const {
  const QRect rect = option.rect;
  QString text;
  Qt::Alignment alignment = alignment_;
  QColor fill = palette().color(QPalette::Base);
  QColor ink = palette().color(QPalette::Text);
  const bool headerCol = col < fixedCols_;
  const bool headerRow = row < fixedRows_;
  if (headerCol || headerRow) {
    fill = palette().color(QPalette::Button);
    ink = palette().color(QPalette::ButtonText);
    const TGridReference* reference = nullptr;
    int index = 0;
    if (headerCol && headerRow) {
      if (data_) text = data_->MeasureUnit;
    } else if (headerCol) {
      reference = rowReferences_;
      // View row 3 under one fixed row is element 2 of the reference.
      index = row - fixedRows_;
    } else {
      reference = colReferences_;
      index = col - fixedCols_;
    }
    if (reference) {
      alignment = reference->Alignment();
      text = HeaderText(*reference, index);
      const int active = reference == rowReferences_ ? activeRow_ : activeCol_;
      // The highlight is for data references only, since fixed texts have no active interval.
      if (reference->Type() == TGridReference::rtData && index == active && workingPoint_->ShowActiveRef())
        fill = workingPoint_->ActiveRefColor();
    }
  } else {
    double value = 0;
    if (data_) data_->GetData(&value, row - fixedRows_, col - fixedCols_);
    text = FormatDataNumber(value, dataFormat_);
    // Selected cells lose their highlight when the grid loses the focus.
    if ((option.state & QStyle::State_Selected) && hasFocus()) {
      fill = palette().color(QPalette::Highlight);
      ink = palette().color(QPalette::HighlightedText);
    }
  }
  // The view uses one painter for many cells, so the pen set here must not carry over.
  painter.save();
  painter.fillRect(rect, fill);
  painter.setPen(ink);
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(text);
  // Centred unless left or right is asked for. In a cell at 65, 64 wide, a text of 20 starts at 87
  // centred, at 67 on the left and at 107 on the right.
  int x = rect.x() + (rect.width() - textWidth) / 2;
  if (alignment & Qt::AlignLeft) x = rect.x() + kTextMargin;
  if (alignment & Qt::AlignRight) x = rect.x() + rect.width() - textWidth - kTextMargin;
  const int y = rect.y() + (rect.height() - metrics.height()) / 2;
  // drawText places the baseline, so the ascent is added to the top of the text.
  painter.drawText(QPoint(x, y + metrics.ascent()), text);
  painter.restore();
}

void TQylGrid::paintEvent(QPaintEvent* event) {
  // The cells are drawn first, or they would cover the marker.
  QTableView::paintEvent(event);
  if (!workingPoint_->Visible() ||
      (colReferences_->Type() != TGridReference::rtData && rowReferences_->Type() != TGridReference::rtData))
    return;
  QPainter painter(viewport());
  DrawMarker(painter);
}

void TQylGrid::DrawMarker(QPainter& painter) const {
  if (workingPoint_->CustomDrawing()) {
    const QPixmap& glyph = workingPoint_->Glyph();
    // Custom drawing without a picture shows nothing; it does not fall back to the circle.
    if (!glyph.isNull()) painter.drawPixmap(MarkerBox().topLeft(), glyph);
    return;
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(workingPoint_->Color());
  painter.drawEllipse(MarkerBox());
}

// Gives both the area drawn and the area RecomputeWorkPoint repaints, so the two must stay the
// same. A marker at (100, 60) with radius 10 takes the box from (90, 50), 20 wide and high.
QRect TQylGrid::MarkerBox() const {
  if (workingPoint_->CustomDrawing()) {
    const QSize size = workingPoint_->Glyph().size();
    return QRect(marker_.x() - size.width() / 2, marker_.y() - size.height() / 2, size.width(), size.height());
  }
  const int radius = workingPoint_->Dimension();
  return QRect(marker_.x() - radius, marker_.y() - radius, 2 * radius, 2 * radius);
}

// ---- the translator ----

QList<TTranslatableComponent::Text> TQylGrid::TranslatableTexts() const {
  QList<Text> texts;
  for (qsizetype i = 0; i < msgStrings_.size(); ++i) texts.append({MsgStringPath(i), msgStrings_[i], true});
  return texts;
}

// A path names a line by its position, so the order of the texts must hold between listing and
// setting. An unknown path changes no line.
void TQylGrid::SetTranslatedText(const QString& path, const QString& text) {
  QStringList lines = msgStrings_;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (path == MsgStringPath(i)) lines[i] = text;
  SetMsgStrings(lines);
}
