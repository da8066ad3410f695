// The messages data items send to their bound controls, and the receiving side: a control bound
// to an item implements Perform, which the item calls synchronously on the main thread.
#pragma once

#include <cstdint>

enum TDataMessage : unsigned {
  WM_DATACHANGED = 0x8173,    // wParam: the item
  // 0x8174 is reserved: nothing sends it.
  WM_CHANGEDATADIM = 0x8175,  // wParam: column count, lParam: row count
  WM_ENDRESIZING = 0x8176,
  WM_STARTRESIZING = 0x8177,  // wParam: the zone, lParam: x in bits 0-15, y in bits 16-31
  WM_DATAAVAILABLE = 0x8178,  // wParam: the polled element's buffer
  WM_COMERROR = 0x8179,       // wParam: the item, lParam: the library's error flags
};

class TDataMessageReceiver {
 public:
  virtual intptr_t Perform(unsigned msg, intptr_t wParam, intptr_t lParam) = 0;

 protected:
  ~TDataMessageReceiver() = default;
};
