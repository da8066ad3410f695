// The firmware text of an upgrade, checked and read record by record as the library does before
// and during a transfer. A text that passes the check keeps the promises the transfer relies on.
#include <cstddef>
#include <cstdint>

#include "bus/FirmwareText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qyl::bus::TFirmwareSource source;
  source.OpenCopy(data, size);
  if (source.Check() != qyl::bus::TFirmwareTextCheck::Valid) return 0;
  qyl::bus::TFirmwareRecord record;
  size_t records = 0;
  while (source.NextRecord(record)) {
    ++records;
    const bool lineFits = record.LineLength >= 1 && static_cast<size_t>(record.LineLength) <= qyl::bus::kMaxFirmwareLine;
    if (!lineFits || record.Bytes.size() != static_cast<size_t>(record.LineLength - 1) / 2) __builtin_trap();
  }
  if (records == 0) __builtin_trap();  // a valid text has at least one record
  return 0;
}
