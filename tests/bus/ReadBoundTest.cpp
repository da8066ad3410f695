// Every read of the bus object ends within a bound of its own, whatever the line sends: answers,
// the master's frames to the PC as a guest, and the join's wait for a master.
#include <gtest/gtest.h>

#include "tests/bus/MemoryBus.h"
#include "sim/SimWire.h"

using qyl::sim::Bytes;
using qyl::sim::EncodeAnswer;
using qyl::sim::EncodeRequest;

namespace {

constexpr uint8_t kDevice = 5;
constexpr uint16_t kSerial = 0x1234;
constexpr int32_t kAnswerTimeout = 250;
constexpr uint32_t kCharTimeout = 100;
// Line bytes of the longest frame, every byte escaped; a read takes at most two frames.
constexpr size_t kFrameLineBytes = 2 * (2 + 255);
constexpr size_t kReadLimit = 2 * kFrameLineBytes;

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// The bus object on a line in memory, with the time-outs of these tests.
struct TBusOnMemory : TMemoryBus {
  TBusOnMemory() {
    Bus.SetAnswerTimeout(kAnswerTimeout);
    Bus.SetCharTimeout(kCharTimeout);
    Bus.SetEnumerationTimeout(kAnswerTimeout);
    Bus.SetMinSlaveAddress(kDevice);
    Bus.SetMaxSlaveAddress(kDevice);
    Bus.SetMinSlaveAddress(kDevice);
  }

  // Takes the silent line and finds the device, which answers its poll, the session opening and
  // the device information. The clock stands still until then, so the session's nonce is 0.
  bool ConnectOneDevice() {
    Bus.SetConnectionTimeout(0);
    Bytes script = EncodeAnswer(100, {0x00, 0x34, 0x12}).line;
    Append(script, EncodeAnswer(100, {}).line);
    Append(script, EncodeAnswer(100, {4, 1, 1, 0, 0, 1}, qyl::wire::DeriveSessionKey(0, kSerial)).line);
    Line.Script = script;
    return Bus.ConnectToBus() && Line.Consumed == script.size() && Bus.GetCurrentDevice()->SessionOpen == 1;
  }
};

}  // namespace

// A device that answers with 0xEF for ever: each escape byte only restarts the escape and the
// answer never grows. The request, the recovery's wait for a quiet line and its identify each read
// up to their bound.
TEST(ReadBound, AnEndlessEscapeStreamEndsAsAMissingAnswer) {
  struct Case {
    const char* name;
    uint32_t byteGapMs;
    size_t bytesPerRead;  // what one answer read takes before its bound ends it
  };
  const Case cases[] = {
      {"at full speed: the byte bound", 0, kReadLimit},
      // The deadline, 250 + 100 * 514 ms, passes after 522 bytes 99 ms apart.
      {"a byte every 99 ms: the deadline", 99, 522},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBusOnMemory m;
    ASSERT_TRUE(m.ConnectOneDevice());
    m.Line.Endless = qyl::wire::kEscapeByte;
    m.Line.ByteGapMs = c.byteGapMs;
    const size_t before = m.Line.Consumed;
    uint8_t buffer[8];
    EXPECT_EQ(m.Bus.GetData(0x21, buffer, sizeof buffer, -1), 0);
    EXPECT_EQ(m.Bus.GetLastError(), beNoAnswer);
    EXPECT_EQ(m.Line.Consumed - before, 3 * c.bytesPerRead);
  }
}

// A master that opens a session with the PC, then sends a frame to it that never ends: the PC
// echoes that frame only until the bound of one frame read, and the join ends in its time.
TEST(ReadBound, AnEndlessFrameToTheGuestIsDroppedAtItsBound) {
  struct Case {
    const char* name;
    uint32_t byteGapMs;
    uint32_t connectionTimeout;
    size_t echoed;  // line bytes of the frame the PC takes (and echoes) before it drops the frame
  };
  const Case cases[] = {
      {"at full speed: the byte bound", 1, 5000, kReadLimit},
      {"a byte every 99 ms: the deadline", 99, 60000, 522},
  };
  constexpr uint8_t kOffered = 17;
  Bytes script = EncodeRequest(qyl::wire::kIdentifyAddress, {qyl::wire::kIdentifyAddress, kOffered, 0x34, 0x12});
  Append(script, EncodeRequest(qyl::wire::kSessionAddress, {kOffered, 0x3C}));
  Append(script, {qyl::wire::kStartByte, kOffered});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBusOnMemory m;
    m.Bus.SetEcho(true);
    m.Bus.SetConnectionTimeout(c.connectionTimeout);
    m.Line.Script = script;
    m.Line.Endless = qyl::wire::kEscapeByte;
    m.Line.ByteGapMs = c.byteGapMs;

    EXPECT_FALSE(m.Bus.ConnectToBus());  // heard a master that never granted the bus
    EXPECT_GE(m.Line.Consumed, c.connectionTimeout / c.byteGapMs - script.size());  // the stream went on
    // Written: the enumeration answer and the session acknowledgement (8 to 16 bytes, escaped),
    // then the echo of the frame.
    EXPECT_GE(m.Line.Written, 8 + c.echoed - 2);
    EXPECT_LE(m.Line.Written, 16 + c.echoed);
  }
}

// An answer time-out of 0 makes every read take only what is there; the join's reads still wait a
// scheduler tick each instead of spinning through the connection time-out.
TEST(ReadBound, AJoinWithAnAnswerTimeoutOfZeroDoesNotSpin) {
  TBusOnMemory m;
  m.Bus.SetAnswerTimeout(0);
  m.Bus.SetEnumerationTimeout(0);
  m.Bus.SetConnectionTimeout(200);
  EXPECT_FALSE(m.Bus.ConnectToBus());  // silent, and no device answers the poll
  EXPECT_GE(m.Clock.Now, 200u);
  EXPECT_LE(m.Line.Reads, 200 / 10 + 2);  // ticks of 10 ms, then the poll
}
