/*
 * Walks the document beside the data model, from device type to instance to item to cell, and
 * stops at the first failure. The model leads the walk at device and item level, so an element
 * with no counterpart in the model is passed over, and so is a model entry the document lacks.
 * RawValues settles the unit once per device element, and the answer is handed down to CheckRange,
 * which picks the limits for each number.
 */
#include "ConfigFileCheck.h"

#include "ConfigFileValues.h"
#include "ConfigFileXml.h"
#include "ParseFloat.h"
#include "TMsBaseData.h"
#include "TMsDevice.h"
#include "TQylDataList.h"

#include <limits>

namespace ConfigFile {
namespace {

// The device integer a value of the item becomes must fit its element or field.
std::optional<TMsComponentErrorCode> CheckRange(const TMsBaseData& item, const TCellValue& cell,
                                                double value, bool raw) {
  if (item.ReadOnly) return std::nullopt;  // the setters leave a read-only item unchanged
  // A negative field index marks a cell of a plain item; otherwise size, sign and transformation
  // come from the structure's field. Raw numbers are already device integers, so they are compared
  // without a transformation.
  if (cell.field < 0)
    return CheckElementValue(value, item.DataSize(), item.DataSigned,
                             raw ? nullptr : item.Transformation());
  const TStructureItem* field = item.StructureData()->GetItem(cell.field);
  return CheckElementValue(value, field->ElementSize(), field->DataSigned,
                           raw ? nullptr : field->Transformation());
}

}  // namespace

bool RawValues(const TMsDevice& device, const QDomElement& deviceNode) {
  const QString mu = QStringLiteral("mu");
  // The attribute outranks the device's setting, and just the exact text "user" means user values:
  // "ecu", an empty attribute or other text counts as raw.
  if (deviceNode.hasAttribute(mu)) return deviceNode.attribute(mu) != QLatin1String("user");
  return !device.StoreUserValue;
}

bool CheckDocument(TQylDataList& list, const QDomElement& deviceList) {
  for (int i = 0; i < list.GetDeviceCount(); ++i) {
    TMsDevice* device = list.GetDevice(i);
    const QDomElement node = device ? DeviceNode(deviceList, device->Model()) : QDomElement();
    if (!node.isNull() && !CheckDeviceNode(*device, node)) return false;
  }
  return true;
}

bool CheckDeviceNode(TMsDevice& device, const QDomElement& deviceNode) {
  const bool raw = RawValues(device, deviceNode);
  for (const QDomElement& instance : ChildElements(deviceNode))
    if (!CheckInstanceNode(device, instance, raw)) return false;
  return true;
}

bool CheckInstanceNode(TMsDevice& device, const QDomElement& instance, bool raw) {
  // The test is on the optional, not on the number, so an ID of 0 passes.
  if (!IntegerAttribute(instance, QStringLiteral("ID"))) {
    device.DoError(&device, ceXmlNodeMissing, 0);
    return false;
  }
  for (int k = 0; k < device.GetDataCount(); ++k) {
    TMsBaseData* item = device.GetData(k);
    if (!item) continue;
    const QDomElement data = DataNode(instance, item->Name(), item->SerialCode());
    if (!data.isNull() && !CheckDataNode(*item, data, raw)) return false;
  }
  return true;
}

bool CheckDataNode(TMsBaseData& item, const QDomElement& dataNode, bool raw) {
  if (!item.CanLoadFromFile) return true;
  const QDomElement description = dataNode.firstChildElement(QStringLiteral("Description"));
  if (description.isNull()) return true;  // an item that was not saved
  const std::optional<TFileShape> shape = ReadShape(description);
  const QDomElement value = dataNode.firstChildElement(QStringLiteral("Value"));
  // Each child of Value is one row: a shape with dimY 3 and two rows fails here. The shape is
  // tested first because the last condition dereferences it.
  if (!shape || value.isNull() || ChildElements(value).size() != shape->dimY) {
    item.DoError(ceXmlNodeMissing);
    return false;
  }
  // Cells laid out otherwise than the item are never stored: the load refuses them.
  if (shape->structured != item.Structure()) return true;
  // No column limit is set, so cells beyond the item's own width are checked too. The lambda
  // answers nullopt for a cell that passes and an error code for one that does not.
  const auto failure = VisitCells(
      value, item.StructureData(), std::numeric_limits<int>::max(),
      [&](const TCellValue& cell) -> std::optional<TMsComponentErrorCode> {
        if (cell.isText) return std::nullopt;
        double number = 0;
        if (!ParseFloatAnySeparator(cell.text, &number)) return ceXmlNodeMissing;
        return CheckRange(item, cell, number, raw);
      });
  if (failure) item.DoError(*failure);
  return !failure;
}

}  // namespace ConfigFile
