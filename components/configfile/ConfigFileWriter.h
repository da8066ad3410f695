// Writes the data list as a configuration file: an XML document with the root "DeviceList",
// compressed as a zlib stream, in the enciphered container.
//
//   DeviceList
//     CustomData                               (OnWriteCustomListData)
//     Device Name Model mu                     one per device type
//       IstanzaDispositivo ID                  one per instance
//         CustomData                           (OnWriteCustomDeviceData)
//         BigEndian                            Yes / No
//         Data Name SerialCode                 one per item defined on the instance
//           Transformation                     when the item has one
//           Description                        Autodetect DimX DimY Signed Byte [Structure]
//           Value / Row / Cell                 values; structured: Cell / Field Type / Cell
//
// Attributes come in the order above; values are user values (mu "user") or raw device integers (mu "ecu"), after the device
// type's StoreUserValue, written with the user's decimal separator.
#pragma once

#include <QDomElement>
#include <QString>

#include "cipher/KeyBlockSource.h"

class QIODevice;
class TMsBaseData;
class TMsDevice;
class TQylDataList;

namespace qyl::configfile {

// Saves the whole list to the file (the list's LastFileName when the name is empty), under a
// key block from keys. The file is replaced only when everything succeeded; on success
// LastFileName becomes the name. The same data model and key block give the same bytes.
bool SaveToFile(TQylDataList& list, const QString& fileName,
                TKeyBlockSource& keys = SystemKeyBlockSource());

// Writes the XML text of the whole list at the stream's position; nothing is written when a
// device or an item fails. The list's OnLoadProgress frames each device type with instances.
bool SaveToStream(TQylDataList& list, QIODevice* stream);

// Writes a document whose root is the one device type's "Device" element.
bool SaveToStream(TMsDevice& device, QIODevice* stream, bool allInstances);

// Fills a "Device" element with the type's attributes and all instances, or the selected one.
// Writing all instances leaves the last one selected; the type of the devices in their boot
// loader gets no instance element.
bool WriteData(TMsDevice& device, QDomElement deviceNode, bool allInstances);

// Adds the selected instance's "IstanzaDispositivo" element to a "Device" element.
bool WriteInstanceData(TMsDevice& device, QDomElement deviceNode);

// Fills a "Data" element that already carries Name and SerialCode, for the selected instance.
bool WriteData(TMsBaseData& item, QDomElement dataNode);

}  // namespace qyl::configfile
