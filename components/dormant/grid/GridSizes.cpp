// The map grid's cell sizes against its client size: both directions share one piece of code
// through an axis that names the sizes, the client side, the lines and the stored proportions.
#include <QHeaderView>
#include <functional>
#include <numeric>

#include "dormant/grid/GridSizing.h"
#include "dormant/grid/TQylGrid.h"

// Holds one direction's numbers as they stood when it was made: count, lines and client are not
// refreshed after setSize or setClient run. Sizes here leave out the grid line, and setSize adds
// it back for the view. The proportions are a reference into the grid, so an axis must not outlive
// the call that uses it.
struct TQylGrid::Axis {
  int count;
  int lines;
  int client;
  std::function<int(int)> size;
  std::function<void(int, int)> setSize;
  std::function<void(int)> setClient;
  const std::vector<double>& proportions;

  std::vector<int> Sizes() const {
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) sizes.push_back(size(i));
    return sizes;
  }
};

TQylGrid::Axis TQylGrid::Columns() {
  return {ColCount(), showGrid() ? ColCount() * GridLineWidth() : 0, ClientWidth(),
          [this](int c) { return ColWidths(c); },
          [this](int c, int w) { setColumnWidth(c, w + GridLineWidth()); },
          [this](int w) { SetClientWidth(w); }, colProportions_};
}

TQylGrid::Axis TQylGrid::Rows() {
  return {RowCount(), showGrid() ? RowCount() * GridLineWidth() : 0, ClientHeight(),
          [this](int r) { return RowHeights(r); },
          [this](int r, int h) { setRowHeight(r, h + GridLineWidth()); },
          [this](int h) { SetClientHeight(h); }, rowProportions_};
}

void TQylGrid::AdjustColWidths(bool fitControl) { Adjust(Columns(), fitControl); }

void TQylGrid::AdjustRowHeights(bool fitControl) { Adjust(Rows(), fitControl); }

void TQylGrid::ExpandColWidths() { Expand(Columns()); }

void TQylGrid::ExpandRowHeights() { Expand(Rows()); }

// With fitControl the cells keep their sizes and the control takes their sum plus the lines;
// otherwise the control's size leads and the cells are laid out anew.
void TQylGrid::Adjust(Axis axis, bool fitControl) {
  if (!autoSize_ || adjusting_) return;
  const std::vector<int> sizes = axis.Sizes();
  const int sum = std::accumulate(sizes.begin(), sizes.end(), 0);
  if (sum == axis.client - axis.lines) return;
  // Setting the client side resizes the widget, and resizeEvent leads back to Adjust or Expand;
  // the flag makes those nested calls return at once.
  adjusting_ = true;
  if (fitControl) {
    axis.setClient(axis.lines + sum);
  } else {
    const qyl::dormant::AxisLayout layout =
        qyl::dormant::FitToClient(axis.count, axis.client, axis.lines, axis.proportions);
    for (int i = 0; i < axis.count; ++i) axis.setSize(i, layout.sizes[static_cast<size_t>(i)]);
    if (layout.client != axis.client) axis.setClient(layout.client);
  }
  adjusting_ = false;
}

// Works from the cells' present sizes, so their relative widths survive a resize that has no
// stored proportions.
void TQylGrid::Expand(Axis axis) {
  if (!autoSize_ || adjusting_) return;
  const std::vector<int> sizes = axis.Sizes();
  const int sum = std::accumulate(sizes.begin(), sizes.end(), 0);
  if (sum == axis.client - axis.lines) return;
  adjusting_ = true;
  const qyl::dormant::AxisLayout layout = qyl::dormant::ScaleToClient(sizes, axis.client, axis.lines);
  for (int i = 0; i < axis.count; ++i) axis.setSize(i, layout.sizes[static_cast<size_t>(i)]);
  if (layout.client != axis.client) axis.setClient(layout.client);
  adjusting_ = false;
}

// Outside a resize no proportions are stored, so after a change of count the cells come out even.
void TQylGrid::SizeChanged() {
  AdjustColWidths(false);
  AdjustRowHeights(false);
}

void TQylGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  if (resizing_) {
    AdjustColWidths(false);  // by the proportions stored when the resize started
    AdjustRowHeights(false);
  } else {
    ExpandRowHeights();
    ExpandColWidths();
  }
}

// The shares are taken once, before the first step, so that every later step is computed from the
// same start and rounding does not pile up over many resize events.
void TQylGrid::StartResizing() {
  resizing_ = true;
  colProportions_ = qyl::dormant::Proportions(Columns().Sizes(), ClientWidth() - ColCount() * GridLineWidth());
  rowProportions_ = qyl::dormant::Proportions(Rows().Sizes(), ClientHeight() - RowCount() * GridLineWidth());
}

void TQylGrid::EndResizing() {
  resizing_ = false;
  colProportions_.clear();
  rowProportions_.clear();
}
