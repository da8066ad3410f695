// The decisions of the outputs grid and of the effect dialogs' output lists, without a window.
#include <gtest/gtest.h>

#include "forms/devices/OutputGrid.h"
#include "forms/devices/OutputLists.h"

namespace {

using namespace qyl::devices;

// Runs tables of cases through functions that take and return plain values, so no page, module or
// simulator is needed. The grid side follows a column from its bits to a picture, from a command
// to an ordered list of bit writes, and to the menu items offered. The list side converts between
// an output number and its place in a drop-down list. The cases share no state and can run in any
// order.
TEST(OutputGridTest, PicturesFollowTheBitsOfTheirColumn) {
  // Index -1 stands for no picture. With blackOutTable set, the old bits count for nothing:
  // oldBlackOut alone gives picture 3, but together with the table it gives -1. The summer column
  // keeps picture 2 for on and off and tells them apart by enabled.
  const struct {
    int column;
    OutputBits bits;
    int index;
    bool enabled;
  } cases[] = {
      {ocManual, {}, -1, true},
      {ocManual, {.manual = true, .manualOn = true}, 0, true},
      {ocManual, {.manual = true}, 1, true},
      {ocManual, {.manualOn = true}, -1, true},
      {ocSummer, {.summer = true, .summerOn = true}, 2, true},
      {ocSummer, {.summer = true}, 2, false},
      {ocBlackOut, {.blackOutTable = true, .blackOutProgram = true}, 3, true},
      {ocBlackOut, {.blackOutTable = true, .blackOutProgram = true, .inBlackOut = true}, 4, true},
      {ocBlackOut, {.blackOutTable = true, .oldBlackOut = true}, -1, true},
      {ocBlackOut, {.oldBlackOut = true}, 3, true},
      {ocBlackOut, {.oldBlackOut = true, .oldInBlackOut = true, .oldBlackOutOff = true}, 4, false},
      {0, {.manual = true}, -1, true},
  };
  for (const auto& c : cases) {
    const OutputPicture picture = PictureOf(c.column, c.bits);
    EXPECT_EQ(picture.index, c.index) << c.column;
    // Without a picture the enabled flag has no meaning, so it is not compared.
    if (c.index >= 0) {
      EXPECT_EQ(picture.enabled, c.enabled) << c.column;
    }
  }
}

TEST(OutputGridTest, CommandsWriteTheirBitsInOrder) {
  using enum BitTable;
  using W = std::vector<BitWrite>;
  // Vectors compare element by element, so the order counts as well as the bits. Manual On and Off
  // set the state before the Manual bit that puts it in force; Restore clears Manual first. An
  // empty list means the column has no such command, as for summer Off.
  const struct {
    int column;
    OutputCommand command;
    W writes;
  } cases[] = {
      {ocManual, OutputCommand::On, W{{ManualState, true}, {Manual, true}}},
      {ocManual, OutputCommand::Off, W{{ManualState, false}, {Manual, true}}},
      {ocManual, OutputCommand::Restore, W{{Manual, false}, {ManualState, false}}},
      {ocSummer, OutputCommand::On, W{{SummerState, true}, {Summer, true}}},
      {ocSummer, OutputCommand::Off, W{}},
      {ocSummer, OutputCommand::Restore, W{{Summer, false}}},
      {ocBlackOut, OutputCommand::On, W{{OldBlackOutState, false}, {OldBlackOut, true}}},
      {ocBlackOut, OutputCommand::Off, W{{OldBlackOut, false}, {OldInBlackOut, false}}},
      {ocBlackOut, OutputCommand::Restore, W{{OldInBlackOut, false}}},
      {0, OutputCommand::On, W{}},
  };
  for (const auto& c : cases) EXPECT_EQ(BitWritesOf(c.column, c.command), c.writes) << c.column;
}

TEST(OutputGridTest, PopupItemsByColumn) {
  const struct {
    int column;
    bool table;
    bool single;
    PopupItems items;
  } cases[] = {
      {ocManual, true, true, {false, true, true, true, 244}},
      {ocSummer, true, false, {false, true, false, true, 244}},
      {ocBlackOut, true, true, {true, true, true, false, 245}},
      {ocBlackOut, true, false, {false, true, true, false, 245}},
      {ocBlackOut, false, true, {false, true, true, true, 245}},
  };
  for (const auto& c : cases) {
    PopupItems items;
    ASSERT_TRUE(PopupItemsOf(c.column, c.table, c.single, items));
    EXPECT_EQ(items.blackOutModify, c.items.blackOutModify) << c.column;
    EXPECT_EQ(items.on, c.items.on) << c.column;
    EXPECT_EQ(items.off, c.items.off) << c.column;
    EXPECT_EQ(items.restore, c.items.restore) << c.column;
    EXPECT_EQ(items.restoreCaption, c.items.restoreCaption) << c.column;
  }
  // A column without commands must return false and leave the caller's struct as it was; the 7
  // would show an overwrite.
  PopupItems untouched{true, false, true, false, 7};
  EXPECT_FALSE(PopupItemsOf(0, true, true, untouched));
  EXPECT_EQ(untouched.restoreCaption, 7);
}

TEST(OutputGridTest, OutputListItemsAndFieldValues) {
  // With six outputs, item 0 takes what has no entry: 6, 63, and 62 when the list offers no pause.
  // A pause entry takes item 1 and moves the outputs down by one, so output 0 goes from item 1 to
  // item 2. 0x42 is 64 + 2 and lands on item 3, the place of output 2.
  const struct {
    int value;
    bool pause;
    int item;
  } cases[] = {{0, false, 1}, {5, false, 6}, {6, false, 0}, {63, false, 0}, {0x42, false, 3},
               {0, true, 2},  {62, true, 1}, {63, true, 0}, {62, false, 0}};
  for (const auto& c : cases) EXPECT_EQ(OutputListItem(c.value, 6, c.pause), c.item) << c.value;
  // The way back: item 0 gives 63 in both kinds of list, and 62 comes from item 1 only when there
  // is a pause.
  EXPECT_EQ(OutputOfListItem(0, false), 63);
  EXPECT_EQ(OutputOfListItem(3, false), 2);
  EXPECT_EQ(OutputOfListItem(0, true), 63);
  EXPECT_EQ(OutputOfListItem(1, true), 62);
  EXPECT_EQ(OutputOfListItem(4, true), 2);
}

}  // namespace
