// The hourglass over the whole application while it lives, on the screen before the work that
// follows begins; the user waits for that work.
#pragma once

#include "connection/BusWork.h"

namespace qyl::forms {

class HourGlass {
 public:
  HourGlass();
  ~HourGlass();
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;

 private:
  // The user waits for the work under the hourglass: input made meanwhile is dropped.
  const qyl::connection::UserWait userWait_;
};

}  // namespace qyl::forms
