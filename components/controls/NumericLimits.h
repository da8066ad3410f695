// The limits of an older numeric edit: both 0 means none. Each setter holds to the other limit:
// a maximum under the minimum, or a minimum over the maximum, is refused.
#pragma once

#include <algorithm>

namespace qyl::controls {

class NumericLimits {
 public:
  double Get(int index) const { return index == 1 ? max_ : min_; }
  void Set(int index, double value) {  // 1: maximum, 2: minimum
    if (index == 1 && value >= min_)
      max_ = value;
    else if (index == 2 && value <= max_)
      min_ = value;
  }
  double Min() const { return min_; }
  double Max() const { return max_; }
  bool Active() const { return !(min_ == 0 && max_ == 0); }
  double Limited(double value) const { return Active() ? std::clamp(value, min_, max_) : value; }

 private:
  double min_ = 0;
  double max_ = 0;
};

}  // namespace qyl::controls
