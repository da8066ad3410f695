// The external flash memory of a module, reached through system command 16: whole pages move
// between the flash and a page buffer per chip, and the buffer is read and written in pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/SimInstallation.h"
#include "sim/SimReply.h"

namespace qyl::sim {

class SimFlash {
 public:
  explicit SimFlash(const SimFlashLayout& layout);

  // data: the bytes after the sub-code. 0 load page, 1 program page (page low, page high, chip);
  // 2 read buffer (offset low, offset high, chip, n); 3 write buffer (the same, then n bytes).
  SimReply Command(const Bytes& data);

  const SimFlashLayout& Layout() const { return layout_; }
  Bytes Page(uint8_t chip, uint16_t page) const;
  bool SetPage(uint8_t chip, uint16_t page, const Bytes& contents);

 private:
  std::optional<size_t> Index(uint8_t chip, uint16_t page) const;

  SimFlashLayout layout_;
  std::vector<Bytes> pages_;    // chip after chip
  std::vector<Bytes> buffers_;  // one page buffer per chip
};

}  // namespace qyl::sim
