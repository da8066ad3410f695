// How the bound controls take their item's value: InitData's read, where the item counts as not
// loaded so that the device is asked once (a failed read keeps the value held before), and the
// raw value a poll delivers.
#pragma once

#include <cstdint>

#include "dormant/items/TQylNumber.h"

namespace qyl::dormant {

struct ItemRead {
  bool read;     // whether the device answered
  double value;  // the user value held afterwards
};

inline ItemRead ReadFromDevice(TQylNumber& number) {
  const bool read = number.Refresh();
  return {read, number.ConvertToUser(number.EcuValue())};
}

// WM_DATAAVAILABLE: the item holds the delivered device integer and counts as read.
inline void TakeRawValue(TQylNumber* number, intptr_t wParam) {
  if (number) number->InitData(reinterpret_cast<const int*>(wParam));
}

}  // namespace qyl::dormant
