/*
 * Fills combo boxes with the power units and outputs a link can name, and packs such a choice into
 * one byte that can be turned back into text. Everything is looked up through the unit's row in
 * the definition table, which gives the slave address under which the names are stored. Name 0 of
 * an address belongs to the unit, names from 1 to its outputs.
 */
#include "forms/common/UnitOutputs.h"

#include <QComboBox>
#include <algorithm>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/common/TDevicePage.h"

namespace qyl::forms {
namespace {

constexpr int kUnitShift = 4;
constexpr int kOutputBits = 15;
constexpr int kDefinitionAddress = 0;
constexpr int kDefinitionOutputs = 1;

}  // namespace

int LinkableUnitCount(TNauriDataModule& dataModule) {
  return std::min(FindItem(*dataModule.Master, "DefinizioneCiabatte")->GetDetectedDimensionX(), kLinkedUnits);
}

bool IsLinkableUnit(TNauriDataModule& dataModule, int unit) {
  // The range is tested first, so the definition table is read only for rows it has.
  return unit >= 0 && unit < LinkableUnitCount(dataModule) &&
         dataModule.IsValidSlaveAddress(ItemInt(dataModule.GetPowerUnitDefinition(unit, kDefinitionAddress)));
}

void FillLinkableUnits(QComboBox& units, TNauriDataModule& dataModule) {
  for (int unit = 0; unit < LinkableUnitCount(dataModule); ++unit) {
    if (!IsLinkableUnit(dataModule, unit)) continue;
    const int address = ItemInt(dataModule.GetPowerUnitDefinition(unit, kDefinitionAddress));
    // Skipped rows make list positions differ from table rows: with only row 1 undefined, row 2 is
    // the second item but still carries 2 as its data.
    units.addItem(dataModule.MakePowerUnitLabel(dataModule.GetElementName(address, 0), unit), unit);
  }
}

void FillUnitOutputs(QComboBox& outputs, TNauriDataModule& dataModule, int unit, int limit) {
  const int address = ItemInt(dataModule.GetPowerUnitDefinition(unit, kDefinitionAddress));
  // A negative stored count lists nothing, and one above the limit stops at the limit.
  const int count = std::clamp(ItemInt(dataModule.GetPowerUnitDefinition(unit, kDefinitionOutputs)), 0, limit);
  for (int output = 0; output < count; ++output) {
    outputs.addItem(ElementLabel(QChar(u'A' + output), dataModule.GetElementName(address, output + 1)));
  }
  outputs.setCurrentIndex(0);
}

// The shift binds tighter than the mask, so unit 2 with output 3 gives 0x20 | 0x03 = 0x23.
int LinkOutputByte(int unit, int output) { return (unit << kUnitShift & 0xFF) | (output & kOutputBits); }

QString LinkOutputText(TNauriDataModule& dataModule, int outputByte) {
  // 0x23 gives back unit 2; its low bits give output 3, whose name is number 4.
  const int unit = outputByte >> kUnitShift & kOutputBits;
  if (!IsLinkableUnit(dataModule, unit)) return QStringLiteral("???");
  const int address = ItemInt(dataModule.GetPowerUnitDefinition(unit, kDefinitionAddress));
  return dataModule.GetElementName(address, 0) + QStringLiteral(" - ") +
         dataModule.GetElementName(address, (outputByte & kOutputBits) + 1);
}

}  // namespace qyl::forms
