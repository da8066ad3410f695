// The check of a configuration document that precedes a load: every part that the load would
// take (instance IDs, item shapes, every value parsed and within the range of the element it
// goes to) is read once without touching the data model or a device. A failure is reported
// through the data list's error path by the device or item it concerns.
#pragma once

#include <QDomElement>

class TMsBaseData;
class TMsDevice;
class TQylDataList;

namespace ConfigFile {

// Every "Device" element that the list's device types would read.
bool CheckDocument(TQylDataList& list, const QDomElement& deviceList);

// One device type's element, all its instance elements.
bool CheckDeviceNode(TMsDevice& device, const QDomElement& deviceNode);

// One instance element; raw: the values are device integers (mu "ecu").
bool CheckInstanceNode(TMsDevice& device, const QDomElement& instance, bool raw);

// One "Data" element of the item.
bool CheckDataNode(TMsBaseData& item, const QDomElement& dataNode, bool raw);

// Whether a "Device" element's values are device integers: its mu, else the type's setting.
bool RawValues(const TMsDevice& device, const QDomElement& deviceNode);

}  // namespace ConfigFile
