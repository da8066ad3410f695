// Bytes a request log moved on the line: each request frame (start byte, address, length,
// payload, checksum), its echo for devices that echo, and each answer as the device sent it
// (escape bytes included; those of the requests are not counted, about one byte in 128 of
// scrambled data).
#pragma once

#include <cstddef>
#include <vector>

#include "sim/SimEngine.h"

inline constexpr double kLineBytesPerSecond = 960.0;  // 9600 baud, 8N1

size_t LineBytes(const qyl::sim::SimInstallation& installation, const std::vector<qyl::sim::SimRequest>& log);

// Time between consecutive requests beyond what the line needs for the answer to the first and
// the second with its echo: the turnaround of the program and the simulator. Milliseconds.
struct TLineGaps {
  size_t count = 0;
  double totalMs = 0;
  double medianMs = 0;
  double echoingMs = 0;  // the part before requests to devices that echo
};
TLineGaps GapsBeyondTheLine(const qyl::sim::SimInstallation& installation,
                            const std::vector<qyl::sim::SimRequest>& log);
