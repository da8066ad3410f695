// Reads a configuration file (ConfigFileWriter.h) back into the data list and its devices, and
// checks beforehand whether a file describes the connected system and whether the load would
// take its values.
//
// Instances of the file are matched with the connected instances by serial code; what does not
// match goes to the device's OnReadDeviceDataError, which may pair entries, accept or refuse.
// A load reads and checks the whole document first and keeps every value in the data model
// until everything has been read. The check covers what the load takes, after matching, pairing
// and the items' answers to a changed shape: each value against the element it lands in. Cells
// beyond the detected columns, items an instance does not define, items a handler skips and
// instances left unloaded are neither taken nor checked. Only then are the items downloaded,
// one download per item and instance, and the application's events that act on devices raised
// (OnReadCustomDeviceData, OnMissingFileData, OnMissingFileDevice), each device type's run of
// them framed by the list's OnLoadProgress. A load that fails before that writes nothing to any
// device and leaves the buffers as they were. Failures are reported through the data list's error path: list
// error ceFileNotReadable for a file that is missing, not a container, not a whole zlib stream
// or too large; ceXmlNodeMissing for a document that is not XML or lacks a node it needs;
// ceValueOutOfRange for a value its element cannot hold.
#pragma once

#include <QDomElement>
#include <QString>

class QIODevice;
class TMsBaseData;
class TMsDevice;
class TQylDataList;

namespace qyl::configfile {

// Largest document a file may inflate to.
inline constexpr qsizetype kMaxDocumentBytes = 64 * 1024 * 1024;

// True when the file is a configuration file at all: a readable container holding one whole zlib
// stream of XML whose document element is a "DeviceList" with children. Reports nothing, so a
// caller can tell a damaged or foreign file from one that does not fit the system.
bool IsConfigurationFile(const QString& fileName);

// True when a load of the file would take every value it reads into the connected system: read
// as the load reads it, each number parses and fits the element it lands in, and every item
// holds the rows, fields and array elements its shape asks for. Refuses what would stop the load
// before its first write and nothing it would take. Asks the application nothing, reports
// nothing and leaves the data model as it was; instances the load would have the user pair,
// items whose changed shape a handler decides on, and offline device types are the load's to
// judge.
bool CheckFileValues(TQylDataList& list, const QString& fileName);

// Loads the file into the list; on success LastFileName becomes the name.
bool LoadFromFile(TQylDataList& list, const QString& fileName);

// Loads a configuration file's contents (the container) read from the device, as LoadFromFile
// does without a file name: LastFileName stays as it is.
bool LoadFromContainer(TQylDataList& list, QIODevice* container);

// Loads the XML text read from the stream.
bool LoadFromStream(TQylDataList& list, QIODevice* stream);

// True when the file describes the connected system: per device type with a "Device" element as
// many instance elements as instances and OnCheckDeviceComposition agreeing, and no connected
// device type missing; the type of the devices in their boot loader takes no part, here as in a
// load. On true LastFileName becomes the name. Writes nothing to any device.
bool CheckSystemComposition(TQylDataList& list, const QString& fileName);
bool CheckSystemComposition(TQylDataList& list, QIODevice* stream);

// Matches the instance elements of a "Device" element with the instances and loads them.
bool ReadData(TMsDevice& device, const QDomElement& deviceNode);

// Loads one instance element into the instance of that index.
bool LoadInstanceData(TMsDevice& device, int instance, const QDomElement& instanceNode);

// Loads the instance element at that position into the selected instance.
bool ReadCurrentDeviceData(TMsDevice& device, const QDomElement& deviceNode, int position);

// Whether the element has one instance element per instance and OnCheckDeviceComposition agrees.
bool CheckDeviceComposition(TMsDevice& device, const QDomElement& deviceNode);

// Loads one "Data" element into the item for the selected instance and downloads it.
bool ReadData(TMsBaseData& item, const QDomElement& dataNode, bool bigEndian);

}  // namespace qyl::configfile
