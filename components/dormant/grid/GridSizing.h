// The cell sizes of one direction of the map grid (columns or rows) against the control's client
// size, free of the grid. `lines` is the room the grid lines take; no cell is under 5 pixels.
#pragma once

#include <vector>

namespace qyl::dormant {

inline constexpr int kMinimumCellSide = 5;

struct AxisLayout {
  std::vector<int> sizes;
  int client;  // grown when the first cell would otherwise be under the minimum
};

// The cells follow the control: by the stored proportions (one per cell) or evenly; the first
// cell takes what is left.
AxisLayout FitToClient(int count, int client, int lines, const std::vector<double>& proportions);

// The cells are scaled with the control, the first cell taking what is left.
AxisLayout ScaleToClient(const std::vector<int>& sizes, int client, int lines);

// Each size as a share of the room the cells have (stored while a resize runs).
std::vector<double> Proportions(const std::vector<int>& sizes, int room);

}  // namespace qyl::dormant
