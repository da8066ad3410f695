// The live state the refresh tick keeps while the system is connected: one entry per device of
// each kind with what its last poll returned, and the timers of the programs the module
// evaluates. Times are monotonic milliseconds; a timer started before the connection is negative.
#pragma once

#include <cstdint>
#include <vector>

// Output state codes (bits 0-6; bit 7 = output on).
inline constexpr int kStateNoRequest = 0;
inline constexpr int kStateNoData = 1;
inline constexpr int kStateBlackOut = 50;
inline constexpr int kStateLightSocket = 65;
inline constexpr int kStateManual = 120;
inline constexpr int kStateUnpowered = 126;
inline constexpr int kStateEmergency = 127;
inline constexpr int kStateOn = 0x80;
inline constexpr int kStateCode = 0x7F;

// A sensor value below this is "no value".
inline constexpr int kLowestSensorValue = -0x7FF0;
inline constexpr int kNoSensorValue = -0x8000;

struct TPowerUnitLive {
  std::vector<int> ProgramStates;      // requests of the sensor and XY programs
  std::vector<int> BlackOutStates;     // requests of the black-out programs
  std::vector<int> LightSocketStates;  // requests of the lit light channels
  std::vector<int> OutputStates;       // as the unit last reported them: 1 no data, -1 no output
  int64_t NextDownloadTick = 0;        // the whole state vector is written again after this
  int PowerUnitIndex = 0;              // DefinizioneCiabatte row
};

struct TOutputProgramLive {
  uint8_t State = 0;  // 0 off (not started), 1 below the reference, 2 above it
  int64_t StartTick = 0;
  bool Locked = false;
};

struct TXYProgramLive {
  int64_t StartTick = 0;
  uint8_t State = 0;  // 0 off, 1 active, 2 locked by its time limit, 3 locked by the user
  int Counter = 0;
};

struct TXYDosingLive {
  int64_t LastDoseTick = 0;
  int Counter = 0;
};

struct TSensorLive {
  int Value = kNoSensorValue;  // raw
  bool Alarm = false;
};

struct TPumpModuleLive {
  int PumpCount = 0;
  std::vector<int> States;  // -1 no data
};

struct TLightDimmerLive {
  int LightCount = 0;
  int MoonCount = 0;
  std::vector<int> Flags;  // -1 no data
  std::vector<int> Levels;
  std::vector<uint8_t> Kinds;  // 0 light, 1 moon
};

struct TPumpDimmerLive {
  int PumpCount = 0;
  std::vector<int> Flags;  // -1 no data
  std::vector<int> Levels;
};
