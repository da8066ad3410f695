// One program of a pump dimmer reduced to its ramp: where the rise to the highest power starts,
// when it reaches the top, how long it stays there and when it falls again (seconds from the
// program's segment ends). A cleared record is free.
#pragma once

#include <cstdint>

struct TDimmerPumpProgramRecord {
  uint8_t Program = 255;  // 255: free
  uint8_t Module = 255;   // DefinizioneDimmerPompe row
  uint8_t Pump = 255;
  uint8_t MinPercentage = 255;
  uint8_t MaxPercentage = 255;
  uint8_t Type = 255;
  uint32_t RampStart = 0xFFFF;
  uint32_t RiseEnd = 0xFFFF;
  uint32_t PeakEnd = 0xFFFF;
  uint32_t FallEnd = 0xFFFF;
  uint32_t StartTime = 0xFFFF;
  uint32_t EndTime = 0xFFFF;
  uint8_t WeekDays = 255;
};
