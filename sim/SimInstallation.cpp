/*
 * Builds a data item from its shape and contents.
 */
#include "sim/SimInstallation.h"

namespace qyl::sim {

SimItem MakeItem(uint16_t serialCode, ItemKind kind, uint16_t columns, uint8_t rows, uint8_t elementSize,
                 Bytes contents) {
  SimItem item;
  item.serialCode = serialCode;
  item.kind = kind;
  item.columns = columns;
  item.rows = rows;
  item.elementSize = elementSize;
  item.contents = std::move(contents);
  // Must follow the shape assignments, because byteCount() multiplies columns, rows and
  // elementSize.
  item.contents.resize(item.byteCount());
  return item;
}

}  // namespace qyl::sim
