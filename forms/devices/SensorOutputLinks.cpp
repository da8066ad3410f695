/*
 * Answers questions about the links between sensor programs and outputs by scanning the table from
 * its first row, and keeps no state of its own. Each scan compares the program number with the
 * flag bits masked off, so a link's flags never change which program owns it.
 */
#include "forms/devices/SensorOutputLinks.h"

#include "data/TMsBaseData.h"
#include "datamodule/ItemInt.h"
#include "datamodule/layouts/SensorTables.h"

namespace qyl::devices {
namespace {

int LinkedProgram(TMsBaseData& links, int row) {
  return ItemInt(links.GetVectorField(row, SensorProgramOutput::kProgram)) & SensorProgramOutput::kProgramMask;
}

}  // namespace

bool ProgramTakesOutputs(int program) { return program >= 0 && program < SensorProgramOutput::kFree; }

// The program goes in unmasked, so it must already be 0 to 62; a higher bit would be read back as
// a flag.
int LinkProgramByte(int program, bool on, bool above, bool digital) {
  return program | (on ? SensorProgramOutput::kOnFlag : 0) | (above && !digital ? SensorProgramOutput::kAboveFlag : 0);
}

std::vector<int> ProgramLinkRows(TMsBaseData& links, int program) {
  std::vector<int> rows;
  if (!ProgramTakesOutputs(program)) return rows;
  for (int row = 0; row < links.GetDetectedDimensionX(); ++row)
    if (LinkedProgram(links, row) == program) rows.push_back(row);
  return rows;
}

int FirstFreeLinkRow(TMsBaseData& links) {
  for (int row = 0; row < links.GetDetectedDimensionX(); ++row)
    if (LinkedProgram(links, row) == SensorProgramOutput::kFree) return row;
  return -1;
}

// With a count of 16, a row holding program 20 is taken as well as one holding the free mark 63.
int FirstUnusedLinkRow(TMsBaseData& links, int programCount) {
  for (int row = 0; row < links.GetDetectedDimensionX(); ++row)
    if (LinkedProgram(links, row) >= programCount) return row;
  return -1;
}

OutputActionStates SensorOutputActionStates(int program, bool linkCurrent, bool unusedRow) {
  if (!ProgramTakesOutputs(program)) return {};
  return {unusedRow, linkCurrent && unusedRow, linkCurrent, linkCurrent};
}

}  // namespace qyl::devices
