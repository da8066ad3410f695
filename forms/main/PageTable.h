// The pages of the main window: each tab sheet of PageControl with its page id, the action that
// shows it and the page object that fills it. Page ids: the sensor types 0 to 7 for the sensor
// page, 1001 to 1014 for the others, -1 for none.
#pragma once

#include <span>

class TDevicePage;
class TFormMain;

inline constexpr int kNoPage = -1;

struct TPageRow {
  const char* sheet;
  const char* action;
  int pageId;
  bool idInTag;  // the action carries the page id in its Tag; else the id is a constant
  // The window's page on the sheet; null for a sheet the window fills itself (the log), whose
  // action stays enabled when the system disconnects.
  TDevicePage* (*page)(const TFormMain& window);
};

// Every page action, in the order the constructor gives them their Tags.
std::span<const TPageRow> PageTable();

// The row's page object, null when it has none.
TDevicePage* PageOf(const TPageRow& row, const TFormMain& window);
