// Declarative description of a device type's data items: one row per item sets every design
// property in one place. Building a row hands the item to its device; a value the item refuses
// (a size, dimension, serial code or block out of range, an unknown transformation) stops the
// build with TCatalogueError naming the item instead of leaving the property at its default.
#pragma once

#include <QString>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

#include "data/TMsStructure.h"

class TBaseTransformation;
class TMsBaseData;
class TMsDevice;

// Design flags of an item.
enum TItemFlag : unsigned {
  ifAutoDetect = 1u << 0,     // A: dimensions taken from the device
  ifSingleElement = 1u << 1,  // E: elements read and written one at a time
  ifNoSave = 1u << 2,         // -S: not written to configuration files
  ifNoLoad = 1u << 3,         // -L: not taken from configuration files
  ifReadOnly = 1u << 4,       // RO
  ifVolatile = 1u << 5,       // V: not loaded by the device type's InitData
};

// One field of a structured item. A text field has type dtString and `count` bytes; any other
// field is an array of `count` elements of its type's width.
struct TFieldRow {
  const char* name;
  TMSDataType type = dtOneByte;
  int count = 1;
  bool isSigned = false;
  const char* transformation = nullptr;  // name looked up when the item is built
};

struct TItemRow {
  const char* name;
  int serialCode;
  int size;  // designed element size; a structure's own comes from its fields
  int dimX = 1;
  unsigned flags = 0;
  int blockElements = 1;
  std::vector<TFieldRow> fields{};  // empty for a plain item
  const char* transformation = nullptr;
};

class TCatalogueError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Finds a transformation by its design name; null when there is none of that name.
using TTransformationLookup = std::function<TBaseTransformation*(const QString& name)>;

// Builds the item of `row` and adds it to `device`, which owns it from then on.
TMsBaseData* BuildItem(TMsDevice& device, const TItemRow& row,
                       const TTransformationLookup& lookup = {});
// Builds every row in order: the device numbers its items as the rows stand. A refused row
// adds none of them.
void BuildItems(TMsDevice& device, std::span<const TItemRow> rows,
                const TTransformationLookup& lookup = {});
