// The serial library stand-in for tests: a real TSerInterface over the bus library, so that the
// older items run end to end against the simulated controller system. Beyond the interface's
// operations it has two of its own: Open, which joins the bus on a port and takes one device, and
// SetAnswerTimeout.
//
// An item's key maps onto the bus like this: the serial code (bits 0-7) is the item index; the
// values are two bytes with 0x200, one otherwise, sign-extended on reading with 0x400; whole-item
// and row reads and writes of an array key (0x100) move max(1, the key's columns) values, all
// others one (a whole array is written as a block). Each operation is the bus's data, row,
// element or memory (space 0) operation, in the device's byte order; an answer of another byte
// count fails. ReadPacket moves the item's raw bytes, at most *length of them.
//
// GetLastError gives the flags of the last operation: 0x4 item absent (answer 34), 0x1 no or
// incomplete answer, 0x2 refused (answers 147 and 215), 0x8 not on the bus.
#pragma once

#include "dormant/items/TSerInterface.h"

namespace serflag {
constexpr int32_t kNoAnswer = 0x1;
constexpr int32_t kRefused = 0x2;
constexpr int32_t kItemAbsent = kSerItemNotDefined;
constexpr int32_t kNotOpen = 0x8;
}  // namespace serflag

class TSerStandIn : public TSerInterface {
 public:
  // Joins the bus on the port (a device path, the silent line taken at once) and makes the
  // device at that address current; false when either fails.
  virtual bool Open(const char* port, int32_t address) = 0;
  // The time the bus waits for each answer; tests of lost answers shorten it.
  virtual void SetAnswerTimeout(int32_t ms) = 0;

 protected:
  ~TSerStandIn() = default;
};

// The object the exports make and free (the bus library's own header names its exports alike, so
// they live in a file of their own).
TSerStandIn* CreateStandIn();
void DestroyStandIn(TSerInterface* object);
