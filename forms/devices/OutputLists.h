// The output lists of the wave and tide dialogs: "not defined", for the wave's second output
// "pause", then the names of the current power unit's outputs.
#pragma once

class QComboBox;
class TNauriDataModule;

namespace qyl::devices {

// NUscite of the current power unit, at most 8: effect and program rows whose output is not below
// it are free.
int PowerUnitOutputCount(TNauriDataModule& dataModule);

// Items: not defined, [pause,] outputs 1 to count.
void FillOutputList(QComboBox& list, TNauriDataModule& dataModule, int count, bool withPause);
// The item of an output field's value: its output when below count, the pause, else not defined.
int OutputListItem(int value, int count, bool withPause);
// The field value of a list item.
int OutputOfListItem(int item, bool withPause);

}  // namespace qyl::devices
