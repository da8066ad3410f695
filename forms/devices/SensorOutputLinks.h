// The output links of the sensor programs (UsciteProgrammiSensori), without a window: which rows
// a program lists, which rows are free and what a link's program byte holds (programs below 63);
// the unit-output byte is forms/common's UnitOutputs.
#pragma once

#include <vector>

class TMsBaseData;

namespace qyl::devices {

// The pictures of ImageListSmall for the side an analog program's output acts on.
inline constexpr int kPictureBelow = 5;
inline constexpr int kPictureAbove = 6;

// A program row that can own links.
bool ProgramTakesOutputs(int program);
// Programma of a program's link; a digital sensor's link never acts above.
int LinkProgramByte(int program, bool on, bool above, bool digital);

// The rows linked to the program, in order; none for a program that cannot own links.
std::vector<int> ProgramLinkRows(TMsBaseData& links, int program);
// The first row marked free (63), -1 when none is.
int FirstFreeLinkRow(TMsBaseData& links);
// The first row whose program is not below the count of program rows, -1 when none is.
int FirstUnusedLinkRow(TMsBaseData& links, int programCount);

// Which of the four output actions a program's outputs grid offers: inserting needs an unused row,
// the others a current line that holds one of the program's links, duplicating also an unused row.
struct OutputActionStates {
  bool insert = false;
  bool duplicate = false;
  bool modify = false;
  bool remove = false;
};
OutputActionStates SensorOutputActionStates(int program, bool linkCurrent, bool unusedRow);

}  // namespace qyl::devices
