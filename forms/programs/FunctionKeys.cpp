/*
 * Searches the association table by key number and splits or rebuilds the stored key names.
 */
#include "forms/programs/FunctionKeys.h"

#include "data/TMsBaseData.h"
#include "datamodule/ItemInt.h"
#include "datamodule/layouts/MainUnitTables.h"

namespace qyl::programs {

// The mask drops the on flag: 0x85 belongs to key 5.
int LinkedKey(TMsBaseData& links, int row) {
  return ItemInt(links.GetVectorField(row, FunctionKeyOutput::kKey)) & kFreeKeyLink;
}

std::vector<int> KeyLinkRows(TMsBaseData& links, int key) {
  std::vector<int> rows;
  for (int row = 0; row < links.GetDetectedDimensionX(); ++row)
    if (LinkedKey(links, row) == key) rows.push_back(row);
  return rows;
}

// A free row carries 63 in its key bits, so an ordinary search for that key finds it.
int FirstFreeKeyLink(TMsBaseData& links) {
  const std::vector<int> free = KeyLinkRows(links, kFreeKeyLink);
  return free.empty() ? -1 : free.front();
}

int KeyLinkProgramByte(int key, bool on) { return (key & kFreeKeyLink) | (on ? kKeyLinkOn : 0); }

QString KeyNameText(const QString& stored) { return stored.mid(kKeyNamePrefix); }

// A stored "A" is padded to three characters before the text follows.
QString KeyNameRow(const QString& stored, const QString& text) {
  return stored.left(kKeyNamePrefix).leftJustified(kKeyNamePrefix, QLatin1Char(' ')) + text;
}

}  // namespace qyl::programs
