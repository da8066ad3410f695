#include "forms/devices/SensorOutputLinks.h"

#include <QComboBox>
#include <algorithm>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/SensorTables.h"
#include "forms/common/TDevicePage.h"

namespace qyl::devices {
namespace {

constexpr int kUnitShift = 4;
constexpr int kOutputBits = 15;
constexpr int kDefinitionAddress = 0;
constexpr int kDefinitionOutputs = 1;

int LinkedProgram(TMsBaseData& links, int row) {
  return static_cast<int>(links.GetVectorField(row, SensorProgramOutput::kProgram)) & SensorProgramOutput::kProgramMask;
}

}  // namespace

int LinkableUnitCount(TNauriDataModule& dataModule) {
  return std::min(FindItem(*dataModule.Master, "DefinizioneCiabatte")->GetDetectedDimensionX(), kLinkedUnits);
}

bool IsLinkableUnit(TNauriDataModule& dataModule, int unit) {
  return unit >= 0 && unit < LinkableUnitCount(dataModule) &&
         dataModule.IsValidSlaveAddress(static_cast<int>(dataModule.GetPowerUnitDefinition(unit, kDefinitionAddress)));
}

void FillLinkableUnits(QComboBox& units, TNauriDataModule& dataModule) {
  for (int unit = 0; unit < LinkableUnitCount(dataModule); ++unit) {
    if (!IsLinkableUnit(dataModule, unit)) continue;
    const int address = static_cast<int>(dataModule.GetPowerUnitDefinition(unit, kDefinitionAddress));
    units.addItem(dataModule.MakePowerUnitLabel(dataModule.GetElementName(address, 0), unit), unit);
  }
}

void FillUnitOutputs(QComboBox& outputs, TNauriDataModule& dataModule, int unit, int limit) {
  const int address = static_cast<int>(dataModule.GetPowerUnitDefinition(unit, kDefinitionAddress));
  const int count = std::clamp(static_cast<int>(dataModule.GetPowerUnitDefinition(unit, kDefinitionOutputs)), 0, limit);
  for (int output = 0; output < count; ++output) {
    outputs.addItem(qyl::forms::ElementLabel(QChar(u'A' + output), dataModule.GetElementName(address, output + 1)));
  }
  outputs.setCurrentIndex(0);
}

bool ProgramTakesOutputs(int program) { return program >= 0 && program < SensorProgramOutput::kFree; }

int LinkOutputByte(int unit, int output) { return (unit << kUnitShift & 0xFF) | (output & kOutputBits); }

int LinkProgramByte(int program, bool on, bool above, bool digital) {
  return program | (on ? kLinkOn : 0) | (above && !digital ? kLinkAbove : 0);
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

int FirstUnusedLinkRow(TMsBaseData& links, int programCount) {
  for (int row = 0; row < links.GetDetectedDimensionX(); ++row)
    if (LinkedProgram(links, row) >= programCount) return row;
  return -1;
}

QString LinkOutputText(TNauriDataModule& dataModule, int outputByte) {
  const int unit = outputByte >> kUnitShift & kOutputBits;
  if (!IsLinkableUnit(dataModule, unit)) return QStringLiteral("???");
  const int address = static_cast<int>(dataModule.GetPowerUnitDefinition(unit, kDefinitionAddress));
  return dataModule.GetElementName(address, 0) + QStringLiteral(" - ") +
         dataModule.GetElementName(address, (outputByte & kOutputBits) + 1);
}

OutputActionStates SensorOutputActionStates(int program, int listed, bool unusedRow) {
  if (!ProgramTakesOutputs(program)) return {};
  return {unusedRow, listed > 0 && unusedRow, listed > 0, listed > 0};
}

}  // namespace qyl::devices
