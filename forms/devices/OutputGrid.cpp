/*
 * Holds the rules of the outputs grid as plain functions of a column and its state, with no access
 * to the device. PictureOf turns an output's bits into a picture, PopupItemsOf says which commands
 * a column offers, and BitWritesOf turns a chosen command into bit writes for the caller to carry
 * out in order.
 */
#include "forms/devices/OutputGrid.h"

namespace qyl::devices {
namespace {

constexpr int kPictureManualOn = 0;
constexpr int kPictureManualOff = 1;
constexpr int kPictureSummer = 2;
constexpr int kPictureBlackOutAssigned = 3;
constexpr int kPictureInBlackOut = 4;
constexpr int kTextRestore = 244;
constexpr int kTextUnlock = 245;

}  // namespace

OutputPicture PictureOf(int column, const OutputBits& bits) {
  switch (column) {
    case ocManual:
      if (bits.manual) return {bits.manualOn ? kPictureManualOn : kPictureManualOff, true};
      break;
    case ocSummer:
      if (bits.summer) return {kPictureSummer, bits.summerOn};
      break;
    case ocBlackOut:
      // When the program table exists it decides alone: an output without a row there gets no
      // picture, whatever its old black-out bits say.
      if (bits.blackOutTable) {
        if (bits.blackOutProgram) return {bits.inBlackOut ? kPictureInBlackOut : kPictureBlackOutAssigned, true};
      } else if (bits.oldBlackOut) {
        return {bits.oldInBlackOut ? kPictureInBlackOut : kPictureBlackOutAssigned, !bits.oldBlackOutOff};
      }
      break;
    default: break;
  }
  return {};
}

std::vector<BitWrite> BitWritesOf(int column, OutputCommand command) {
  using enum BitTable;
  switch (column) {
    case ocManual:
      switch (command) {
        // The state is written before the manual bit, so the output does not enter manual control
        // with a stale state. Restore goes the other way and leaves manual control before clearing
        // the state.
        case OutputCommand::On: return {{ManualState, true}, {Manual, true}};
        case OutputCommand::Off: return {{ManualState, false}, {Manual, true}};
        case OutputCommand::Restore: return {{Manual, false}, {ManualState, false}};
      }
      break;
    case ocSummer:
      switch (command) {
        case OutputCommand::On: return {{SummerState, true}, {Summer, true}};
        // Nothing is written here, in line with the menu, which offers no off item for the summer
        // column.
        case OutputCommand::Off: return {};
        case OutputCommand::Restore: return {{Summer, false}};
      }
      break;
    case ocBlackOut:
      switch (command) {
        // Here switching on clears the state bit, where the manual and summer columns set theirs.
        case OutputCommand::On: return {{OldBlackOutState, false}, {OldBlackOut, true}};
        case OutputCommand::Off: return {{OldBlackOut, false}, {OldInBlackOut, false}};
        case OutputCommand::Restore: return {{OldInBlackOut, false}};
      }
      break;
    default: break;
  }
  return {};
}

bool PopupItemsOf(int column, bool blackOutTable, bool singleRow, PopupItems& items) {
  switch (column) {
    case ocManual: items = {false, true, true, true, kTextRestore}; return true;
    case ocSummer: items = {false, true, false, true, kTextRestore}; return true;
    // With the program table, modifying is offered for a single row and the unlock item is
    // withheld; without it, the reverse.
    case ocBlackOut: items = {blackOutTable && singleRow, true, true, !blackOutTable, kTextUnlock}; return true;
    default: return false;
  }
}

}  // namespace qyl::devices
