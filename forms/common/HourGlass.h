// The hourglass over the whole application while it lives, on the screen before the work that
// follows begins.
#pragma once

namespace qyl::forms {

class HourGlass {
 public:
  HourGlass();
  ~HourGlass();
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;
};

}  // namespace qyl::forms
