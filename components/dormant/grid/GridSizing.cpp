/*
 * Lays out one direction of cells as plain arithmetic on integers. FitToClient and ScaleToClient
 * each work out the cells after the first, then hand them to WithFirstCell, which gives the
 * remainder to the first cell and settles the client size. Proportions supplies the shares that
 * FitToClient takes.
 */
#include "dormant/grid/GridSizing.h"

#include <algorithm>
#include <numeric>

namespace qyl::dormant {
namespace {

// The first cell takes the room the others leave, less one pixel; the client grows when that
// would leave it under the minimum.
AxisLayout WithFirstCell(std::vector<int> sizes, int client, int lines) {
  // Needs at least one cell; both callers see to that, even for a count of zero or an empty list.
  const int others = std::accumulate(sizes.begin() + 1, sizes.end(), 0);
  sizes[0] = client - lines - others - 1;
  if (sizes[0] < kMinimumCellSide) {
    sizes[0] = kMinimumCellSide;
    client = lines + others + kMinimumCellSide + 1;
  }
  return {std::move(sizes), client};
}

}  // namespace

AxisLayout FitToClient(int count, int client, int lines, const std::vector<double>& proportions) {
  std::vector<int> sizes(static_cast<size_t>(std::max(count, 1)));
  const int room = client - lines;
  // A list of another length, such as the empty one outside a resize, means an even split.
  const bool proportional = proportions.size() == sizes.size();
  for (size_t c = 1; c < sizes.size(); ++c) {
    const int size = proportional ? static_cast<int>(room * proportions[c] + 0.5) : room / count;
    sizes[c] = std::max(size, kMinimumCellSide);
  }
  return WithFirstCell(std::move(sizes), client, lines);
}

AxisLayout ScaleToClient(const std::vector<int>& sizes, int client, int lines) {
  std::vector<int> scaled = sizes.empty() ? std::vector<int>(1) : sizes;
  const int sum = std::accumulate(sizes.begin(), sizes.end(), 0);
  // Takes off one pixel per cell, not `lines`. Four cells of 50 in a client of 404 give 400 / 200
  // = 2. A sum of zero gives factor 0, which brings the cells to the minimum.
  const double factor = sum > 0 ? double(client - static_cast<int>(scaled.size())) / sum : 0;
  for (size_t c = 1; c < scaled.size(); ++c)
    scaled[c] = std::max(static_cast<int>(scaled[c] * factor), kMinimumCellSide);
  return WithFirstCell(std::move(scaled), client, lines);
}

std::vector<double> Proportions(const std::vector<int>& sizes, int room) {
  std::vector<double> shares;
  // Without room the shares are 0 but still one per cell, so the length check in FitToClient
  // holds.
  for (int size : sizes) shares.push_back(room > 0 ? double(size) / room : 0);
  return shares;
}

}  // namespace qyl::dormant
