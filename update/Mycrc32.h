// CRC-32 as the Ethernet module computes it over its flash: polynomial 0x04C11DB7, most
// significant bit first, initial value 0xFFFFFFFF, no reflection, no final inversion.
#pragma once

#include <cstdint>

class tCrc32 {
 public:
  // Builds the shared table on first use and starts a new CRC.
  void Init();
  void Update(const void* data, unsigned count);
  uint32_t GetCrc() const { return crc_; }

 private:
  uint32_t crc_ = 0xFFFFFFFF;
};
