// The simulator's receivers over any line bytes: an installation of a main unit and three
// sensors hears the input in pieces, with time passing in between, and answers as it would.
// Each piece is one control byte and up to 64 line bytes: the low six bits of the control byte
// are the piece's length less one, the high two bits the time that passes after it (0, 20, 200
// or 2000 ms).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "sim/SimEngine.h"
#include "sim/SimProfile.h"

namespace {

const qyl::sim::SimInstallation& Installation() {
  static const qyl::sim::ProfileResult profile =
      qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/three-sensors.profile");
  if (!profile.ok) {
    std::fprintf(stderr, "profile: %s\n", profile.error.c_str());
    std::abort();
  }
  return profile.installation;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint64_t kPauses[] = {0, 20, 200, 2000};
  qyl::sim::ManualClock clock;
  qyl::sim::SimEngine engine(Installation(), clock.AsClock());
  size_t at = 0;
  while (at < size) {
    const uint8_t control = data[at++];
    const size_t length = std::min<size_t>((control & 0x3F) + 1, size - at);
    engine.Receive(qyl::sim::Bytes(data + at, data + at + length));
    at += length;
    engine.Tick();
    engine.TakeOutput();
    clock.Advance(kPauses[control >> 6]);
    engine.Tick();
    engine.TakeOutput();
  }
  return 0;
}
