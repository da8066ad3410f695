// The output links of the sensor programs (UsciteProgrammiSensori), without a window: which rows
// a program lists, which rows are free, what a link's bytes hold and how its output is named.
// A link's unit-output byte names 16 power units and its program byte programs below 63.
#pragma once

#include <QString>
#include <vector>

class QComboBox;
class TMsBaseData;
class TNauriDataModule;

namespace qyl::devices {

inline constexpr int kLinkedUnits = 16;
inline constexpr int kLinkOn = 0x80;     // Programma: the output is switched on
inline constexpr int kLinkAbove = 0x40;  // Programma: the output acts above the reference
// The pictures of ImageListSmall for the side an analog program's output acts on.
inline constexpr int kPictureBelow = 5;
inline constexpr int kPictureAbove = 6;

// The power-unit rows a link can name: the definition table's, at most 16.
int LinkableUnitCount(TNauriDataModule& dataModule);
// A unit row a link can name that is defined at a valid slave address.
bool IsLinkableUnit(TNauriDataModule& dataModule, int unit);
// The units a link can name, labelled by kind, row and name, each with its row as the item's data.
void FillLinkableUnits(QComboBox& units, TNauriDataModule& dataModule);
// The unit's outputs, at most `limit`: the letter, with " - " and the stored name when that
// differs from the letter (an empty name too); item 0 current.
void FillUnitOutputs(QComboBox& outputs, TNauriDataModule& dataModule, int unit, int limit);
// A program row that can own links.
bool ProgramTakesOutputs(int program);
// Uscita: the power unit's row in bits 4-7, the output from 0 in bits 0-3.
int LinkOutputByte(int unit, int output);
// Programma of a program's link; a digital sensor's link never acts above.
int LinkProgramByte(int program, bool on, bool above, bool digital);

// The rows linked to the program, in order; none for a program that cannot own links.
std::vector<int> ProgramLinkRows(TMsBaseData& links, int program);
// The first row marked free (63), -1 when none is.
int FirstFreeLinkRow(TMsBaseData& links);
// The first row whose program is not below the count of program rows, -1 when none is.
int FirstUnusedLinkRow(TMsBaseData& links, int programCount);

// "unit - output" of a unit-output byte through the unit's definition row, the data module's
// selections untouched; "???" for a unit that is not defined at a valid address.
QString LinkOutputText(TNauriDataModule& dataModule, int outputByte);

// Which of the four output actions a program's outputs grid offers.
struct OutputActionStates {
  bool insert = false;
  bool duplicate = false;
  bool modify = false;
  bool remove = false;
};
OutputActionStates SensorOutputActionStates(int program, int listed, bool unusedRow);

}  // namespace qyl::devices
