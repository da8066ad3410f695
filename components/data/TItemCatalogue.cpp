/*
 * Turns item rows into configured TMsBaseData objects and hands them to a device. MakeItem checks
 * a row's numbers, applies them through the item's setters, then takes the element size either
 * from the row or from its fields, and resolves transformation names through the caller's lookup.
 * A bad value leaves by exception through Refuse while the item is still held by a unique_ptr, so
 * nothing half-built reaches the device.
 */
#include "data/TItemCatalogue.h"

#include <memory>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"

namespace {

constexpr int kMaxSerialCode = 0xFFFF;
constexpr int kMaxPlainSize = 4;
constexpr int kMaxStructSize = 255;
constexpr int kMaxDimension = 255;
// A bit outside this mask makes MakeItem refuse the row, so a new flag must be added here as well
// as to TItemFlag.
constexpr unsigned kKnownFlags =
    ifAutoDetect | ifSingleElement | ifNoSave | ifNoLoad | ifReadOnly | ifVolatile;

[[noreturn]] void Refuse(const TItemRow& row, const QString& what) {
  throw TCatalogueError(
      QStringLiteral("Item %1: %2").arg(QString::fromUtf8(row.name), what).toStdString());
}

TBaseTransformation* FindTransformation(const TItemRow& row, const char* name,
                                        const TTransformationLookup& lookup) {
  // No name means no conversion and is accepted; a name that the lookup cannot resolve, or one
  // given without a lookup, is refused.
  if (!name) return nullptr;
  TBaseTransformation* found = lookup ? lookup(QString::fromUtf8(name)) : nullptr;
  if (!found) Refuse(row, QStringLiteral("unknown transformation %1").arg(QString::fromUtf8(name)));
  return found;
}

void AddFields(TMsBaseData& item, const TItemRow& row, const TTransformationLookup& lookup) {
  // Must come first: StructureData() is null until the item is switched to structure mode.
  item.SetStructType(true);
  TMsStructure& layout = *item.StructureData();
  for (const TFieldRow& fieldRow : row.fields) {
    const QString fieldName = QString::fromUtf8(fieldRow.name);
    if (fieldRow.type < dtOneByte || fieldRow.type > dtString)
      Refuse(row, QStringLiteral("field %1 has no width of type %2").arg(fieldName).arg(fieldRow.type));
    if (fieldRow.count < 1 || fieldRow.count > kMaxStructSize)
      Refuse(row, QStringLiteral("field %1 has %2 elements").arg(fieldName).arg(fieldRow.count));
    TStructureItem& field = *layout.Add();
    field.SetItemName(fieldName);
    field.SetDataType(fieldRow.type);
    field.SetArrayElements(fieldRow.count);
    field.DataSigned = fieldRow.isSigned;
    field.SetTransformation(FindTransformation(row, fieldRow.transformation, lookup));
  }
  // The fields make the element; a designed size that says otherwise gives way to them.
  const int total = layout.GetTotalLength();
  // Fields that pass the count check one by one can still be too long together: texts of 200 and
  // 100 bytes make 300. BuildDeclaredBuffer would ignore such a total and keep the previous
  // element size.
  if (total > kMaxStructSize)
    Refuse(row, QStringLiteral("fields of %1 bytes exceed an element").arg(total));
}

void SetPlainSize(TMsBaseData& item, const TItemRow& row) {
  if (row.size < 1 || row.size > kMaxPlainSize)
    Refuse(row, QStringLiteral("element size %1").arg(row.size));
  item.SetDataLength(row.size);
}

std::unique_ptr<TMsBaseData> MakeItem(const TItemRow& row, const TTransformationLookup& lookup) {
  // The item's setters silently keep the old value when given one out of range, so the ranges are
  // tested here before any setter runs. The limits have to agree with those in TMsBaseData.cpp.
  if (!row.name || !*row.name) throw TCatalogueError("An item row without a name");
  if (row.serialCode < 0 || row.serialCode > kMaxSerialCode)
    Refuse(row, QStringLiteral("serial code %1").arg(row.serialCode));
  if (row.dimX < 1 || row.dimX > kMaxDimension)
    Refuse(row, QStringLiteral("dimension %1").arg(row.dimX));
  if (row.blockElements < 1)
    Refuse(row, QStringLiteral("block of %1 elements").arg(row.blockElements));
  if (row.flags & ~kKnownFlags) Refuse(row, QStringLiteral("flags %1").arg(row.flags, 0, 16));

  auto item = std::make_unique<TMsBaseData>(QString::fromUtf8(row.name));
  item->SetSerialCode(row.serialCode);
  item->SetDimX(row.dimX);
  item->SetBlockDimension(row.blockElements);
  if (row.fields.empty())
    SetPlainSize(*item, row);
  else
    AddFields(*item, row, lookup);
  item->SetTransformation(FindTransformation(row, row.transformation, lookup));
  item->SetAutoDetect((row.flags & ifAutoDetect) != 0);
  item->SingleElementAccess = (row.flags & ifSingleElement) != 0;
  // The two "no" flags are inverted, so a row with flags 0 can be both saved and loaded.
  item->CanSaveToFile = (row.flags & ifNoSave) == 0;
  item->CanLoadFromFile = (row.flags & ifNoLoad) == 0;
  item->ReadOnly = (row.flags & ifReadOnly) != 0;
  item->Volatile = (row.flags & ifVolatile) != 0;
  return item;
}

}  // namespace

TMsBaseData* BuildItem(TMsDevice& device, const TItemRow& row,
                       const TTransformationLookup& lookup) {
  return device.GetData(device.AddData(MakeItem(row, lookup)));
}

void BuildItems(TMsDevice& device, std::span<const TItemRow> rows,
                const TTransformationLookup& lookup) {
  // Every row is built before the first is handed over: a refused row leaves the device as it was.
  std::vector<std::unique_ptr<TMsBaseData>> items;
  items.reserve(rows.size());
  for (const TItemRow& row : rows) items.push_back(MakeItem(row, lookup));
  for (auto& item : items) device.AddData(std::move(item));
}
