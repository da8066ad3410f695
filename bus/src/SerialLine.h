// A serial line over a POSIX tty: exclusive, raw 8N1, any speed, reads bounded by a total
// deadline and an inter-character gap. No protocol knowledge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bus/src/ByteLine.h"

namespace qyl::bus {

// Highest speed assumed for a port whose driver does not tell its base rate (USB adapters,
// pseudo-terminals): 4 Mbaud, the top rate of common USB serial bridges.
inline constexpr uint32_t kDefaultMaxBaud = 4000000;

class TSerialLine final : public TByteLine {
 public:
  TSerialLine() = default;
  TSerialLine(const TSerialLine&) = delete;
  TSerialLine& operator=(const TSerialLine&) = delete;
  ~TSerialLine() override { Close(); }

  // Opens the device without making it the controlling terminal and locks it against every
  // other opener (TIOCEXCL for ordinary users, flock for everyone, root included).
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const override { return Fd >= 0; }

  // Raw mode, 8 data bits, no parity, one stop bit, no flow control, at the given speed.
  bool ConfigureRaw8N1(uint32_t baud);
  // Changes only the speed; true without touching the port when it already runs at baud.
  bool SetSpeed(uint32_t baud);
  // The driver's base rate when it reports one, else kDefaultMaxBaud.
  uint32_t QueryMaxBaud() const;

  bool Write(const uint8_t* data, size_t n) override;
  size_t Read(uint8_t* buffer, size_t n, int32_t totalMs, uint32_t gapMs) override;
  void DiscardInput() override;

  void DiscardOutput();
  bool SetBreak(bool on);

 private:
  int Fd = -1;
};

}  // namespace qyl::bus
