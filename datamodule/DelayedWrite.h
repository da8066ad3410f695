// An item's writes held back for a scope and sent as one write when it ends, on every way out.
// Brackets nest: only the outermost one ends the delayed write.
#pragma once

#include "data/TMsBaseData.h"

class DelayedWrite {
 public:
  explicit DelayedWrite(TMsBaseData& item) : item_(item), outermost_(!item.GetDelayedWrite()) {
    item_.SetDelayedWrite(true);
  }
  ~DelayedWrite() {
    if (outermost_) item_.SetDelayedWrite(false);
  }
  DelayedWrite(const DelayedWrite&) = delete;
  DelayedWrite& operator=(const DelayedWrite&) = delete;

 private:
  TMsBaseData& item_;
  const bool outermost_;
};
