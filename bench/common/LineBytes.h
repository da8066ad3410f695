// Bytes a request log moved on the line: each request frame (start byte, address, length,
// payload, checksum), its echo for devices that echo, and each answer frame (length, code, data,
// checksum) with the data a read carried. Escape bytes are not counted (about one byte in 128 of
// scrambled data).
#pragma once

#include <cstddef>
#include <vector>

#include "sim/SimEngine.h"

inline constexpr double kLineBytesPerSecond = 960.0;  // 9600 baud, 8N1

size_t LineBytes(const qyl::sim::SimInstallation& installation, const std::vector<qyl::sim::SimRequest>& log);
