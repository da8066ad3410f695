/*
 * Fills output lists and translates between list positions and output field values. The entries
 * before the first output shift the positions by one, or by two with a pause, so filling a list
 * and both translations must use the same withPause.
 */
#include "forms/devices/OutputLists.h"

#include <QComboBox>
#include <algorithm>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/devices/OutputGrid.h"
#include "forms/devices/PowerUnitFields.h"
#include "texts/TextSource.h"

namespace qyl::devices {
namespace {
constexpr int kTextNotDefined = 238;
constexpr int kTextPause = 241;
}  // namespace

int PowerUnitOutputCount(TNauriDataModule& dataModule) {
  return std::clamp(ItemInt(FindItem(*dataModule.Ciabatta, "NUscite")->GetValue()), 0, kMaxOutputs);
}

void FillOutputList(QComboBox& list, TNauriDataModule& dataModule, int count, bool withPause) {
  list.clear();
  list.addItem(qyl::Text(kTextNotDefined));
  if (withPause) list.addItem(qyl::Text(kTextPause));
  for (int output = 1; output <= count; ++output)
    list.addItem(dataModule.GetElementName(dataModule.SelectedPowerUnitAddress, output));
  list.setCurrentIndex(0);
}

int OutputListItem(int value, int count, bool withPause) {
  // Only the low six bits count. With 8 outputs and a pause, value 3 is item 5, value 62 is item 1
  // and value 63 is item 0.
  const int index = value & kOutputMask;
  if (index < count) return index + (withPause ? 2 : 1);
  return withPause && index == kPauseOutput ? 1 : 0;
}

int OutputOfListItem(int item, bool withPause) {
  // A list with no current item (-1) also yields the mark for no output.
  if (item <= 0) return kNoOutput;
  if (withPause) return item == 1 ? kPauseOutput : item - 2;
  return item - 1;
}

}  // namespace qyl::devices
