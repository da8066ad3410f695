// A data item's record for one device instance: its bytes, detected shape, byte order and flags.
#pragma once

#include <cstdint>
#include <vector>

struct TDataDescriptor {
  // Elements of DataSize bytes, row after row; empty = no buffer.
  std::vector<uint8_t> Buffer;
  int DimX = 0;  // columns, or the vector length; 1 for a scalar
  int DimY = 0;  // rows; 1 for a scalar or vector
  bool BigEndian = false;
  bool Defined = false;  // the item exists on the instance
  bool Loaded = false;   // the last upload from the instance succeeded
};
