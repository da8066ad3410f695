// The time codes of an XY program's maximum activation time as the page reads and writes them;
// the marks of the programs' other tables are their layout's (datamodule/layouts/XYTables.h).
#pragma once

namespace qyl::programs {

// A maximum activation time of `count` (1 to 999) in `unit` (0 seconds, 1 minutes, 2 hours,
// 3 days); the page's codes carry bit 12.
constexpr int MaxTimeCode(int unit, int count) { return 0x1000 + unit * 0x4000 + count; }
// The count of a code, 0 for no time limit, and its unit.
constexpr int MaxTimeCount(int code) { return code & 0xFFF; }
constexpr int MaxTimeUnit(int code) { return code >> 14 & 3; }

}  // namespace qyl::programs
