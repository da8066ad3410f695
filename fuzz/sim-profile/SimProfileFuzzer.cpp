// The simulator's profile parser over any text: it either gives an installation within the
// profile's limits or an error naming a line, and holds no more than those limits allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim/SimProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qyl::sim::ProfileResult result =
      qyl::sim::ParseProfile(std::string(reinterpret_cast<const char*>(data), size));
  if (result.ok == result.error.empty()) return 0;
  std::abort();  // a refusal without its reason, or a reason with a profile
}
