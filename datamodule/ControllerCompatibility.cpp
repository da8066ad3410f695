/*
 * Compares the program's version with the entries of the table in two passes, so that a required
 * entry wins over a recommended one that stands before it.
 */
#include "datamodule/ControllerCompatibility.h"

namespace {

constexpr uint8_t kRequired = 0x80;
constexpr uint8_t kMajorMask = 0x3F;

}  // namespace

TCompatibility CheckCompatibilityTable(std::span<const uint8_t> table, unsigned programMajor,
                                       unsigned programMinor) {
  // The major version decides and the minor breaks a tie: program 2.5 is older than 2.6 and 3.0
  // but not than 1.9.
  const auto olderThan = [&](size_t entry) {
    const unsigned minor = table[2 * entry];
    const unsigned major = table[2 * entry + 1] & kMajorMask;
    return programMajor < major || (programMajor == major && programMinor < minor);
  };
  const size_t entries = table.size() / 2;
  for (size_t i = 0; i < entries; ++i) {
    if ((table[2 * i + 1] & kRequired) && olderThan(i)) return TCompatibility::RequiredNewer;
  }
  for (size_t i = 0; i < entries; ++i) {
    if (!(table[2 * i + 1] & kRequired) && olderThan(i)) return TCompatibility::RecommendedNewer;
  }
  return TCompatibility::Compatible;
}
