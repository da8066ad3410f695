// Data model states that hold for one scope and are given back at its end, also when an error
// handler raises.
#pragma once

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"

namespace qyl::configfile {

// Raw device integers while one item of an "ecu" device is written or read; user values again
// afterwards, as the item always has them outside a file operation.
class TRawValues {
 public:
  TRawValues(TMsBaseData& item, bool raw) : item_(item) {
    if (raw) item_.UseTransformation = false;
  }
  ~TRawValues() { item_.UseTransformation = true; }
  TRawValues(const TRawValues&) = delete;
  TRawValues& operator=(const TRawValues&) = delete;

 private:
  TMsBaseData& item_;
};

// The device's values only fill its buffers while its instance is read from a file.
class TReadingFromFile {
 public:
  explicit TReadingFromFile(TMsDevice& device)
      : device_(device), before_(device.ReadingFromFile) {
    device_.ReadingFromFile = true;
  }
  ~TReadingFromFile() { device_.ReadingFromFile = before_; }
  TReadingFromFile(const TReadingFromFile&) = delete;
  TReadingFromFile& operator=(const TReadingFromFile&) = delete;

 private:
  TMsDevice& device_;
  bool before_;
};

}  // namespace qyl::configfile
