// The working point's arithmetic on one axis of a map, free of the grid: which reference interval
// holds a value, where in its cell the marker goes, and the map value along the axis.
#pragma once

#include <functional>
#include <vector>

namespace qyl::dormant {

// The reference whose interval holds a value: lo and hi bound the interval (the midpoints to the
// neighbours, 20 % beyond the outer references), cur is the reference itself.
struct ReferenceInterval {
  int active = 0;
  double lo = 0;
  double cur = 0;
  double hi = 0;
  bool single = false;  // fewer than two references: no interval, the marker sits in the middle
};

// `references` holds at least one value.
ReferenceInterval FindInterval(const std::vector<double>& references, double value);

// The marker's coordinate in a cell from `nearEdge` to `farEdge`: lo at the near edge, the
// reference in the middle, hi at the far edge, linearly on each half.
int MarkerCoordinate(const ReferenceInterval& interval, double value, int nearEdge, int farEdge);

// The map value at `value` along one axis, from the active reference and its neighbour on the
// value's side; `mapAt(i)` is the map at reference i of this axis.
double InterpolateAlong(const std::vector<double>& references, int active, double value,
                        const std::function<double(int)>& mapAt);

}  // namespace qyl::dormant
