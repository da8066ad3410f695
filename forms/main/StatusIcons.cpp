#include "forms/main/StatusIcons.h"

namespace {

constexpr int kAgendaDayBit = 2;

struct TIconRow {
  int bits;  // the row shows when any of them is set
  int image;
  bool blinks;
  int hint;
};

// Bits 0 and 1 share one icon: 12 when bit 1 is set, else 13.
constexpr TIconRow kRows[] = {
    {1 | 2, 13, false, 1},   {4, 15, false, 4},     {8, 11, true, 8},        {16, 10, true, 16},
    {32, 9, false, 32},      {64, 0, false, 64},    {128, 16, false, 128},   {256, 14, false, 256},
    {512, 17, false, 512},   {1024, 22, false, 1024}, {2048, 24, false, kNoStatusHint},
};

}  // namespace

std::vector<TStatusIcon> StatusIcons(int mask) {
  std::vector<TStatusIcon> icons;
  for (const TIconRow& row : kRows) {
    if (!(mask & row.bits)) continue;
    const int image = row.bits == (1 | 2) && (mask & kAgendaDayBit) ? 12 : row.image;
    icons.push_back({image, row.blinks, row.hint});
  }
  return icons;
}

int StatusIconUnderX(int mask, int x, int iconWidth) {
  const int position = (x - 3) / StatusIconStep(iconWidth);  // truncates towards zero
  const std::vector<TStatusIcon> icons = StatusIcons(mask);
  if (position < 0 || position >= static_cast<int>(icons.size())) return kNoStatusHint;
  return icons[position].hint;
}
