// The map grid's working point: the active cell and the marker from the point's values, and the
// map value at the point.
#include "dormant/grid/TQylGrid.h"

namespace {
constexpr int kRepeatsSkipped = 10;  // an unchanged point is recomputed on every eleventh call
}

// The reference must have a vector: callers test Active() first.
std::vector<double> TQylGrid::ReferenceValues(const TGridReference& reference) const {
  TQylVector* vector = reference.Data();
  std::vector<double> values(static_cast<size_t>(vector->ArrayDimension()));
  vector->GetData(values.data());
  return values;
}

void TQylGrid::UpdateWorkingPoint() {
  // The packets are followed only while Enabled is set and the marker or the active references are
  // shown.
  if (!workingPoint_->Enabled || !(workingPoint_->Visible() || workingPoint_->ShowActiveRef())) return;
  // An axis without a packet keeps its last value, so one set through SetCursorPosition stays in
  // force.
  if (TQylPacketData* packet = workingPoint_->HorizontalPosition()) workValueX_ = packet->GetDouble();
  if (TQylPacketData* packet = workingPoint_->VerticalPosition()) workValueY_ = packet->GetDouble();
  CalcolaCoordinateWorkPoint();
}

// Axis 1 is the column axis, any other number the row axis. The value is taken whether or not the
// point is enabled.
void TQylGrid::SetCursorPosition(int axis, double value) {
  (axis == 1 ? workValueX_ : workValueY_) = value;
  CalcolaCoordinateWorkPoint();
}

void TQylGrid::CalcolaCoordinateWorkPoint() {
  if (!colReferences_->Data() && !rowReferences_->Data()) return;
  if (workValueX_ == lastValueX_ && workValueY_ == lastValueY_) {
    // The tenth repeat raises the counter to 10 and still returns; the eleventh falls through.
    // That recomputation picks up reference values that changed under an unchanged point, since
    // the vectors' change messages do not reach the grid.
    if (repeats_++ < kRepeatsSkipped) return;
  }
  lastValueX_ = workValueX_;
  lastValueY_ = workValueY_;
  repeats_ = 0;
  RecomputeWorkPoint();
}

void TQylGrid::RecomputeWorkPoint() {
  // The old box and cells are noted before anything moves, because the place the marker leaves
  // must be repainted as well as the one it enters.
  const QRect oldBox = MarkerBox();
  const int oldCol = activeCol_;
  const int oldRow = activeRow_;
  qyl::dormant::ReferenceInterval x, y;
  if (colReferences_->Active()) {
    x = qyl::dormant::FindInterval(ReferenceValues(*colReferences_), workValueX_);
    activeCol_ = x.active;
  }
  if (rowReferences_->Active()) {
    y = qyl::dormant::FindInterval(ReferenceValues(*rowReferences_), workValueY_);
    activeRow_ = y.active;
  }
  // Active indexes count data cells from zero; adding the fixed counts turns them into view cells.
  // An axis without data keeps its former active index, and its marker coordinate stays at that
  // cell's left or top edge.
  const QRect cell = CellRect(activeCol_ + fixedCols_, activeRow_ + fixedRows_);
  marker_ = cell.topLeft();
  if (colReferences_->Active())
    marker_.setX(qyl::dormant::MarkerCoordinate(x, workValueX_, cell.x(), cell.x() + cell.width()));
  if (rowReferences_->Active())
    marker_.setY(qyl::dormant::MarkerCoordinate(y, workValueY_, cell.y(), cell.y() + cell.height()));
  viewport()->update(oldBox);
  viewport()->update(MarkerBox());
  if (!workingPoint_->ShowActiveRef()) return;
  // Two header cells change: the one that gains the highlight and the one that loses it.
  if (activeRow_ != oldRow && rowReferences_->Visible()) {
    viewport()->update(CellRect(0, activeRow_ + fixedRows_));
    viewport()->update(CellRect(0, oldRow + fixedRows_));
  }
  if (activeCol_ != oldCol && colReferences_->Visible()) {
    viewport()->update(CellRect(activeCol_ + fixedCols_, 0));
    viewport()->update(CellRect(oldCol + fixedCols_, 0));
  }
}

// Interpolates along the active row and along the active column separately and returns the mean:
// 10 along the columns and 14 along the rows give 12. With one data axis its result stands alone,
// and with none the answer is 0.
double TQylGrid::GetInterpolatedValue() {
  if (!colReferences_->Data() && !rowReferences_->Data()) return 0;
  const auto outside = [](const TGridReference& reference, int active, int cells) {
    // Active() comes first, as it guarantees the vector that is read next.
    return reference.Active() && (active >= reference.Data()->ArrayDimension() || active >= cells);
  };
  // The active cell of a map or of references that shrank since the last computation.
  const int mapCols = data_ ? data_->ColCount() : 0;
  const int mapRows = data_ ? data_->RowCount() : 0;
  if (outside(*colReferences_, activeCol_, mapCols) || outside(*rowReferences_, activeRow_, mapRows))
    RecomputeWorkPoint();
  // Without a matrix each cell counts as 0.
  const auto map = [this](int row, int col) { return data_ ? data_->GetDouble(row, col) : 0.0; };
  double sum = 0;
  int count = 0;
  if (colReferences_->Active()) {
    sum += qyl::dormant::InterpolateAlong(ReferenceValues(*colReferences_), activeCol_, workValueX_,
                                          [&](int col) { return map(activeRow_, col); });
    ++count;
  }
  if (rowReferences_->Active()) {
    sum += qyl::dormant::InterpolateAlong(ReferenceValues(*rowReferences_), activeRow_, workValueY_,
                                          [&](int row) { return map(row, activeCol_); });
    ++count;
  }
  return count ? sum / count : 0;
}

// Puts the marker on the first data cell until a point is computed.
void TQylGrid::Loaded() {
  if (parentWidget()) marker_ = CellRect(fixedCols_, fixedRows_).topLeft();
}
