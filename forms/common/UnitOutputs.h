// The power-unit outputs a program's output link can name, without a window: the units, their
// outputs and a link's unit-output byte with its text. The byte names 16 power units.
#pragma once

#include <QString>

class QComboBox;
class TNauriDataModule;

namespace qyl::forms {

inline constexpr int kLinkedUnits = 16;

// The power-unit rows a link can name: the definition table's, at most 16.
int LinkableUnitCount(TNauriDataModule& dataModule);
// A unit row a link can name that is defined at a valid slave address.
bool IsLinkableUnit(TNauriDataModule& dataModule, int unit);
// The units a link can name, labelled by kind, row and name, each with its row as the item's data.
void FillLinkableUnits(QComboBox& units, TNauriDataModule& dataModule);
// The unit's outputs, at most `limit`: the letter, with " - " and the stored name when that
// differs from the letter (an empty name too); item 0 current.
void FillUnitOutputs(QComboBox& outputs, TNauriDataModule& dataModule, int unit, int limit);
// Uscita: the power unit's row in bits 4-7, the output from 0 in bits 0-3.
int LinkOutputByte(int unit, int output);
// "unit - output" of a unit-output byte through the unit's definition row, the data module's
// selections untouched; "???" for a unit that is not defined at a valid address.
QString LinkOutputText(TNauriDataModule& dataModule, int outputByte);

}  // namespace qyl::forms
