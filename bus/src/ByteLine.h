// What the protocol needs of a line: bytes out, bytes in within a time limit, and dropping what
// came in unread. The serial port is one; tests and fuzz targets put a line in memory in its place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qyl::bus {

class TByteLine {
 public:
  virtual ~TByteLine() = default;

  virtual bool IsOpen() const = 0;
  // Writes all n bytes; false when the line refuses or stalls.
  virtual bool Write(const uint8_t* data, size_t n) = 0;
  // Reads up to n bytes. The whole read ends totalMs after it started (0 or less: only what is
  // already waiting); once a byte came, a silence of gapMs also ends it (0: no gap limit).
  virtual size_t Read(uint8_t* buffer, size_t n, int32_t totalMs, uint32_t gapMs) = 0;
  virtual void DiscardInput() = 0;
};

}  // namespace qyl::bus
