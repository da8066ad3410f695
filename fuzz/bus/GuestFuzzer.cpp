// The bus library as a guest of a bus master that says whatever the input says: it joins, answers
// the master's frames, and once granted the bus asks the master for its device list and opens its
// sessions while input lasts. The first byte picks the echo setting and the enumeration back-off.
#include <cstddef>
#include <cstdint>

#include "fuzz/bus/FuzzedBus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TFuzzedBus m(data, size);
  m.Bus.SetAnswerDelay(m.SecondSetting() ? 7 : 0);
  m.Bus.SetAnswerTimeout(50);
  m.Bus.SetConnectionTimeout(1000);
  m.Bus.ConnectToBus();
  return 0;
}
