// The update form's progress, as the data module's memory image writers report it. Both calls
// let the form handle what is pending and answer false once the user confirmed cancelling.
#pragma once

class TUpdateProgressView {
 public:
  // Phase 0 starts the count afresh; phase 1 adds the value to it.
  virtual bool AddUpdateProgress(int phase, int value) = 0;
  virtual bool SetUpdatePercent(int percent) = 0;

 protected:
  ~TUpdateProgressView() = default;
};
