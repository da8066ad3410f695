// The main unit's compatibility table: two-byte entries of a minimum program version. Byte 0 is
// the minor version; in byte 1 bits 0-5 are the major version and bit 7 marks a required entry
// (clear: recommended). An odd last byte is ignored.
#pragma once

#include <cstdint>
#include <span>

enum class TCompatibility {
  Compatible,
  RequiredNewer,     // the program is older than a required entry
  RecommendedNewer,  // older than a recommended entry only
};

TCompatibility CheckCompatibilityTable(std::span<const uint8_t> table, unsigned programMajor,
                                       unsigned programMinor);
