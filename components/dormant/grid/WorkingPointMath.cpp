/*
 * Turns a reference axis and a measured value into a cell, a marker coordinate and a map value.
 * FindInterval picks the reference nearest the value; its interval feeds MarkerCoordinate, and its
 * active index fits InterpolateAlong over the same list. The functions keep no state.
 */
#include "dormant/grid/WorkingPointMath.h"

namespace qyl::dormant {

ReferenceInterval FindInterval(const std::vector<double>& references, double value) {
  const int n = static_cast<int>(references.size());
  ReferenceInterval interval;
  interval.cur = references.front();
  if (n < 2) {
    interval.lo = interval.hi = interval.cur;
    interval.single = true;
    return interval;
  }
  // Widens away from the reference whatever its sign: 100 gives 80, -10 gives -12.
  double lo = references[0] >= 0 ? references[0] * 0.8 : references[0] * 1.2;
  double mid = 0;
  int i = 0;
  for (; i < n - 1; ++i) {
    if (i > 0) lo = mid;
    mid = (references[i] + references[i + 1]) / 2;
    // A value on a midpoint belongs to the upper reference: with 100, 200 and 400, 150 selects
    // index 1, bounded by 150 and 300.
    if (value < mid) {
      interval = {i, lo, references[i], mid, false};
      return interval;
    }
  }
  const double last = references[n - 1];
  interval = {n - 1, mid, last, last > 0 ? last * 1.2 : last * 0.8, false};
  return interval;
}

int MarkerCoordinate(const ReferenceInterval& interval, double value, int nearEdge, int farEdge) {
  const int half = (farEdge - nearEdge) / 2;
  if (interval.single) return nearEdge + half;
  const auto [active, lo, cur, hi, single] = interval;
  if (value < lo) return nearEdge;
  if (value > hi) return farEdge;
  if (value > cur) return hi == cur ? farEdge : static_cast<int>(farEdge - half * (hi - value) / (hi - cur));
  // A first reference of 0 makes lo equal cur, so this test avoids dividing by zero.
  return cur == lo ? nearEdge : static_cast<int>(nearEdge + half * (value - lo) / (cur - lo));
}

double InterpolateAlong(const std::vector<double>& references, int active, double value,
                        const std::function<double(int)>& mapAt) {
  const int n = static_cast<int>(references.size());
  const double at = mapAt(active);
  const double reference = references[static_cast<size_t>(active)];
  if ((active <= 0 && value <= reference) || (active >= n - 1 && value >= reference)) return at;
  const int neighbour = value > reference ? active + 1 : active - 1;
  const double step = references[static_cast<size_t>(neighbour)] - reference;
  // Equal neighbouring references have no slope to divide by.
  if (step == 0) return at;
  return at + (value - reference) * (mapAt(neighbour) - at) / step;
}

}  // namespace qyl::dormant
