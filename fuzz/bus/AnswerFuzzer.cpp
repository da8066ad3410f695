// The bus library reading answers from a line that says whatever the input says: it takes the
// silent line, polls one address, opens a session with what answered and sends requests of every
// answer shape while input lasts. The first byte picks the echo setting and the answer time-out.
#include <cstddef>
#include <cstdint>

#include "fuzz/bus/FuzzedBus.h"

namespace {

constexpr int kMaxRequests = 64;

void SendRequest(TQylMSBusProtocol& bus, int which) {
  uint8_t buffer[64];
  int32_t length = 2;
  switch (which % 5) {
    case 0: bus.GetData(0x21, buffer, sizeof buffer, -1); break;
    case 1: bus.GetVector(0x0121, buffer, sizeof buffer, 3, 4); break;
    case 2: bus.SetData(0x21, buffer, 2, 1); break;
    case 3: bus.SendCommand(9, buffer, &length, sizeof buffer); break;
    default: bus.ReadByAddress(0x100, buffer, 16, 1); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TFuzzedBus m(data, size);
  m.Bus.SetAnswerTimeout(m.SecondSetting() ? 0 : 50);
  m.Bus.SetConnectionTimeout(0);
  m.Bus.SetMaxSlaveAddress(0);
  if (m.Bus.ConnectToBus()) {
    for (int i = 0; i < kMaxRequests && m.InputLeft(); ++i) SendRequest(m.Bus, i);
  }
  return 0;
}
