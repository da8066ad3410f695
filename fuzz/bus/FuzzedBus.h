// A bus object on a line in memory that sends what a fuzz input holds after its first byte. That
// byte picks the echo setting (bit 0) and one more setting of the target's own (bit 1).
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/bus/MemoryBus.h"

struct TFuzzedBus : TMemoryBus {
  // data holds at least one byte.
  TFuzzedBus(const uint8_t* data, size_t size) : Settings(data[0]) {
    Line.Script.assign(data + 1, data + size);
    Bus.SetEcho(Settings & 1);
  }
  bool SecondSetting() const { return Settings & 2; }
  bool InputLeft() const { return Line.Consumed < Line.Script.size(); }

  uint8_t Settings;
};
