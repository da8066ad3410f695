// The cells of the light- and pump-dimmer state grids of the system view: a channel's object holds
// its state flags in bits 8 up (-1: not read in the last poll) and its level in bits 0-7; what a
// cell shows and the hint over it follow from that object alone.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "forms/common/TColor.h"

namespace qyl::mainwindow {

int DimmerCellObject(int flags, int level);

// What the note of the running light demonstration does when a cell is painted.
enum class TDemoNote { Unchanged, Hidden, Shown };

struct TDimmerCellLook {
  bool noData = false;  // the no-data picture and no text
  QString text;
  std::optional<qyl::forms::TColor> background;  // none: the grid's own colour
  TDemoNote demoNote = TDemoNote::Unchanged;
};

TDimmerCellLook DimmerCellLook(int object);

// The hint over a channel named `name`: its label, then its state. A light channel's state is
// program, manual (on) or off, a pump's on or off, each followed by the level; a channel not read
// shows the no-data text.
QString DimmerStateHint(bool pumpGrid, const QString& name, int object, const std::function<QString(int)>& text);

}  // namespace qyl::mainwindow
