// The hourglass over the whole application while it lives.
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
