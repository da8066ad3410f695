// The pages of the main window: each tab sheet of PageControl with its page id and the action
// that shows it. Page ids: the sensor types 0 to 7 for the sensor page, 1001 to 1014 for the
// others, -1 for none.
#pragma once

#include <span>

inline constexpr int kNoPage = -1;

struct TPageRow {
  const char* sheet;
  const char* action;
  int pageId;
  bool idInTag;  // the action carries the page id in its Tag; else the id is a constant
};

// Every page action, in the order the constructor gives them their Tags.
std::span<const TPageRow> PageTable();
