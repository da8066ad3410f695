// What the outputs grid of a power unit shows and writes, without a window. An output's bit in a
// bit table is bit (output mod 8) of byte (output div 8); columns 1 manual, 2 summer function,
// 3 black-out.
#pragma once

#include <vector>

namespace qyl::devices {

// A power unit has at most this many outputs: the grid's rows and the tree's nodes stop there.
inline constexpr int kMaxOutputs = 8;

enum OutputColumn { ocManual = 1, ocSummer = 2, ocBlackOut = 3 };
enum class OutputCommand { On, Off, Restore };

// The bits of one output in the tables the grid reads.
struct OutputBits {
  bool manual = false;        // UsciteManuale
  bool manualOn = false;      // StatoUsciteManuale
  bool summer = false;        // UsciteEstivo
  bool summerOn = false;      // StatoUsciteEstivo
  bool blackOutTable = false; // the main unit defines ProgrammiBlackOut
  bool blackOutProgram = false;  // the output has a row there
  bool inBlackOut = false;       // its live state says black-out
  bool oldBlackOut = false;      // UsciteBlackOut
  bool oldInBlackOut = false;    // UsciteInBlackOut
  bool oldBlackOutOff = false;   // StatoUsciteBlackOut
};

struct OutputPicture {
  int index = -1;  // of ImageListSmall, -1 none
  bool enabled = true;
};

OutputPicture PictureOf(int column, const OutputBits& bits);

// One bit write of a command: the table, and whether the bit is set or cleared.
enum class BitTable {
  Manual, ManualState, Summer, SummerState, OldBlackOut, OldBlackOutState, OldInBlackOut
};
struct BitWrite {
  BitTable table;
  bool set;
  bool operator==(const BitWrite&) const = default;
};

// The bit writes of a command in a column, in order; column 3 only for a main unit without
// ProgrammiBlackOut.
std::vector<BitWrite> BitWritesOf(int column, OutputCommand command);

// Which items the pop-up menu offers in a column.
struct PopupItems {
  bool blackOutModify = false;
  bool on = false;
  bool off = false;
  bool restore = false;
  int restoreCaption = 0;  // text id
};
// False for a column the menu leaves as it was.
bool PopupItemsOf(int column, bool blackOutTable, bool singleRow, PopupItems& items);

}  // namespace qyl::devices
