#include "configfile/ConfigFileReader.h"

#include "configfile/ConfigFileLoad.h"
#include "configfile/ConfigFileValues.h"
#include "configfile/ConfigFileXml.h"
#include "configfile/DataModelScopes.h"
#include "cipher/FileCipher.h"
#include "data/ParseFloat.h"
#include "configfile/ZlibStream.h"

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>

#include <algorithm>
#include <optional>

namespace qyl::configfile {
namespace {

// ---- the document ----

// The XML text of a configuration file's contents; empty when they are too large, not a
// container or not one whole zlib stream.
std::optional<QByteArray> ReadContainerDocument(QIODevice& container) {
  if (container.size() > kMaxDocumentBytes) return std::nullopt;
  QBuffer packed;
  packed.open(QIODevice::WriteOnly);
  if (DecryptFileStream(&container, &packed) != fcOk) return std::nullopt;
  return ZlibInflate(packed.data(), kMaxDocumentBytes);
}

// The same for a file; empty also when the file is missing.
std::optional<QByteArray> ReadFileDocument(const QString& fileName) {
  QFile file(fileName);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ReadContainerDocument(file);
}

// The XML text of a stream, from its position; empty when it is longer than a document may be.
// Read in pieces: a single read of the largest size would take that much memory every time.
std::optional<QByteArray> ReadStreamDocument(QIODevice& stream) {
  constexpr qint64 kPiece = 64 * 1024;
  QByteArray text;
  while (text.size() <= kMaxDocumentBytes) {
    const QByteArray piece = stream.read(std::min<qint64>(kPiece, kMaxDocumentBytes + 1 - text.size()));
    if (piece.isEmpty()) break;
    text += piece;
  }
  if (text.size() > kMaxDocumentBytes) return std::nullopt;
  return text;
}

// The document element "DeviceList" when the text is XML and the element has children.
QDomElement ParseDeviceList(QDomDocument& document, const std::optional<QByteArray>& text) {
  if (!text || !document.setContent(*text)) return {};
  const QDomElement root = document.documentElement();
  if (root.tagName() != QLatin1String("DeviceList") || root.firstChildElement().isNull()) return {};
  return root;
}

// The device types a file configures: every one but the type of the devices in their boot loader.
std::vector<TMsDevice*> Devices(const TQylDataList& list) {
  std::vector<TMsDevice*> devices;
  for (int i = 0; i < list.GetDeviceCount(); ++i)
    if (TMsDevice* device = list.GetDevice(i); device && !device->HoldsBootLoaders()) devices.push_back(device);
  return devices;
}

// ---- instances ----

int InstanceBySerialCode(const TMsDevice& device, int serialCode) {
  for (int i = 0; i < device.GetDeviceCount(); ++i) {
    const TDeviceProperties* properties = device.GetDeviceInstance(i);
    if (properties && properties->SerialCode == serialCode) return i;
  }
  return -1;
}

QDomElement InstanceNodeById(const QDomElement& deviceNode, int id) {
  for (const QDomElement& instance : ChildElements(deviceNode))
    if (IntegerAttribute(instance, QStringLiteral("ID")) == id) return instance;
  return {};
}

bool BusConnected(const TMsDevice& device) {
  TQylMsConnection* connection = device.DataList() ? device.DataList()->Connection() : nullptr;
  return connection && connection->GetBusConnected();
}

void ApplyValueUnits(TMsDevice& device, const QDomElement& deviceNode) {
  const QString mu = QStringLiteral("mu");
  if (deviceNode.hasAttribute(mu))
    device.StoreUserValue = deviceNode.attribute(mu) == QLatin1String("user");
}

// ---- reading into the data model ----

// A load takes the file's values into the data model and, at Commit, to the devices. A check
// reads the file the same way, so that it refuses exactly what would stop the load, but asks the
// application nothing and reports nothing: the list's custom data, the pairing of unmatched
// instances and the handlers of changed shapes are left to the load, with what they decide.
enum class TReadPurpose { Load, Check };

class TFileReader {
 public:
  explicit TFileReader(TConfigLoad& load, TReadPurpose purpose = TReadPurpose::Load)
      : load_(load), checking_(purpose == TReadPurpose::Check) {}

  bool ReadList(TQylDataList& list, const QDomElement& deviceList) {
    bool abort = false;
    if (list.OnReadCustomListData && !checking_)
      list.OnReadCustomListData(&list, deviceList.firstChildElement(QStringLiteral("CustomData")),
                                abort);
    if (abort) return false;
    for (TMsDevice* device : Devices(list)) {
      const QDomElement node = DeviceNode(deviceList, device->Model());
      if (node.isNull()) {
        load_.Raise(*device, device->SelectedDevice, [device] { device->DoMissingDeviceNode(); });
      } else if (!ReadDevice(*device, node)) {
        return false;
      }
    }
    return true;
  }

  bool ReadDevice(TMsDevice& device, const QDomElement& deviceNode) {
    if (deviceNode.isNull()) return Fail(device, ceXmlNodeMissing);
    const QList<QDomElement> instances = ChildElements(deviceNode);
    const bool connected = BusConnected(device);
    if (!connected && checking_) return true;  // offline instances are the load's to make
    if (!connected && !device.CreateVirtualDevices(static_cast<int>(instances.size())))
      return Fail(device, ceNoDeviceInstances, beSessionNotOpened);
    for (int i = 0; i < device.GetDeviceCount(); ++i) device.GetDeviceDescriptor(i)->FileMatched = 0;
    ApplyValueUnits(device, deviceNode);

    TLoadingDeviceErrorList entries;
    for (int j = 0; j < instances.size(); ++j) {
      const QDomElement& instance = instances[j];
      const std::optional<int> id = IntegerAttribute(instance, QStringLiteral("ID"));
      if (!id) return Fail(device, ceXmlNodeMissing);
      int target = j;
      if (connected)
        target = InstanceBySerialCode(device, *id);
      else
        device.GetDeviceInstance(j)->SerialCode = static_cast<uint16_t>(*id & 0xFFFF);
      if (target < 0) {
        entries.push_back({*id, -1, 1, -1, instance,
                           instance.firstChildElement(QStringLiteral("CustomData"))});
      } else if (!LoadInstance(device, target, instance)) {
        return false;
      }
    }
    for (int i = 0; i < device.GetDeviceCount(); ++i)
      if (!device.GetDeviceDescriptor(i)->FileMatched)
        entries.push_back({device.GetDeviceInstance(i)->SerialCode, i, 0, -1, deviceNode, {}});
    return checking_ || ResolveEntries(device, deviceNode, entries);
  }

  bool LoadInstance(TMsDevice& device, int instance, const QDomElement& instanceNode) {
    if (!device.GetDeviceDescriptor(instance)) return Fail(device, ceNoSelectedDevice);
    device.SetSelectedDevice(instance);
    const TLoadOperation operation = device.DoBeforeReadFromFile(instanceNode);
    if (operation == loSkip) return true;
    if (operation == loAbort) return false;
    const bool bigEndian = YesChild(instanceNode, QStringLiteral("BigEndian"));
    if (device.VirtualDevices) device.GetDeviceInstance(instance)->BigEndian = bigEndian ? 1 : 0;
    {
      const TReadingFromFile reading(device);
      for (int k = 0; k < device.GetDataCount(); ++k) {
        TMsBaseData* item = device.GetData(k);
        if (!item) continue;
        const QDomElement data = DataNode(instanceNode, item->Name(), item->SerialCode());
        if (data.isNull())
          load_.Raise(device, instance, [item] { item->DoMissingDataNode(); });
        else if (!ReadItem(*item, data))
          return false;
      }
    }
    const QDomElement custom = instanceNode.firstChildElement(QStringLiteral("CustomData"));
    load_.Raise(device, instance, [&device, custom] { device.DoReadInstanceCustomData(custom); });
    device.GetDeviceDescriptor(instance)->FileMatched = 1;
    return true;
  }

  bool ReadItem(TMsBaseData& item, const QDomElement& dataNode) {
    if (!item.CanLoadFromFile) return true;
    if (dataNode.isNull()) return Fail(item, ceXmlNodeMissing);
    TMsDevice* device = item.Device();
    if (!device) item.DoError(ceNoDeviceComponent);  // raises the missing-device exception
    if (!item.GetDefined()) return true;
    const TDataDescriptor* record = item.GetCurrentDescriptor();
    if (!record || record->Buffer.empty()) return Fail(item, ceMemoryNotAllocated);
    const QDomElement description = dataNode.firstChildElement(QStringLiteral("Description"));
    if (description.isNull()) return true;  // an item that was not saved
    const std::optional<TFileShape> shape = ReadShape(description);
    const QDomElement value = dataNode.firstChildElement(QStringLiteral("Value"));
    if (!shape || value.isNull()) return Fail(item, ceXmlNodeMissing);
    const bool sameElement = shape->bytes == item.DataSize() && shape->bytes != 0 &&
                             shape->isSigned == item.DataSigned &&
                             shape->structured == item.Structure();
    if (!sameElement || shape->dimX != record->DimX || shape->dimY != record->DimY) {
      // A handler may set values that go to the device at once: a check leaves it to the load.
      if (checking_ && item.OnLoadChangedDataProperties) return true;
      const bool onlyColumns = sameElement && shape->dimY == record->DimY;
      const TLoadOperation operation =
          item.DoLoadChangedDataProperties(dataNode, onlyColumns ? loDefault : loAbort);
      if (operation == loAbort) return Fail(item, ceUnsupportedKind);
      record = item.GetCurrentDescriptor();  // the handler may have selected another instance
      if (!record || record->Buffer.empty()) return Fail(item, ceMemoryNotAllocated);
      if (operation != loDefault) {
        item.GetCurrentDescriptor()->Loaded = true;
        return true;
      }
      if (!checking_) item.DoWarningForcedDataLoad();
    }
    if (ChildElements(value).size() != record->DimY) return Fail(item, ceXmlNodeMissing);
    if (!StoreValues(item, value, record->DimX)) return false;
    item.GetCurrentDescriptor()->Loaded = true;
    if (!device->VirtualDevices) load_.Download(item);
    return true;
  }

 private:
  // A failure of the file ends the read; a load also reports it through the data list's error
  // path.
  bool Fail(TMsBaseData& item, TMsComponentErrorCode code) const {
    if (!checking_) item.DoError(code);
    return false;
  }
  bool Fail(TMsDevice& device, TMsComponentErrorCode code, uint32_t busCode = 0) const {
    if (!checking_) device.DoError(&device, code, busCode);
    return false;
  }

  // Whether the element or field that the cell's number lands in can hold it. Only values that
  // are stored are checked, each against the element the instance detected.
  static std::optional<TMsComponentErrorCode> CheckLanding(const TMsBaseData& item,
                                                           const TCellValue& cell, double number) {
    if (item.ReadOnly) return std::nullopt;  // the setters leave a read-only item unchanged
    const auto transformation = [&item](TBaseTransformation* own) {
      return item.UseTransformation ? own : nullptr;
    };
    if (cell.field < 0)
      return CheckElementValue(number, item.DataSize(), transformation(item.Transformation()));
    const TStructureItem* field = item.StructureData()->GetItem(cell.field);
    const int end = field->GetItemOffset() + (cell.element + 1) * field->ElementSize();
    if (end > item.DataSize()) return ceFieldIndexOutOfRange;
    return CheckElementValue(number, field->ElementSize(), transformation(field->Transformation()));
  }

  // Fills the selected instance's buffer from the rows, without writing to the device.
  bool StoreValues(TMsBaseData& item, const QDomElement& value, int columns) {
    const TReadingFromFile reading(*item.Device());
    const TRawValues raw(item, !item.Device()->StoreUserValue);
    const auto failure = VisitCells(
        value, item.StructureData(), columns,
        [&item](const TCellValue& cell) -> std::optional<TMsComponentErrorCode> {
          if (cell.isText) {
            item.SetStringInStruct(cell.text, cell.field, cell.column, cell.row);
            return std::nullopt;
          }
          double number = 0;
          if (!ParseFloatAnySeparator(cell.text, &number)) return ceXmlNodeMissing;
          if (auto refused = CheckLanding(item, cell, number)) return refused;
          if (cell.field < 0)
            item.SetMatrixElement(cell.row, cell.column, number);
          else
            item.SetElementOfArrayInStruct(number, cell.element, cell.field, cell.column,
                                           cell.row);
          return std::nullopt;
        });
    return failure ? Fail(item, *failure) : true;
  }

  // The pairing of unmatched entries through OnReadDeviceDataError. Every round that goes on
  // resolves at least one entry; a handler that resolves none, or keeps adding entries, ends the
  // read with false.
  bool ResolveEntries(TMsDevice& device, const QDomElement& deviceNode,
                      TLoadingDeviceErrorList& entries) {
    const size_t rounds = entries.size() + 1;
    for (size_t round = 0; round < rounds && !entries.empty(); ++round) {
      const TEventOperation operation = device.DoReadDeviceData(entries, eoAbort);
      if (operation == eoAbort) return false;
      if (operation == eoAccept) return true;
      const size_t before = entries.size();
      if (operation == eoDropPaired)
        std::erase_if(entries, [](const TLoadingDeviceError& e) { return e.PairedID >= 0; });
      else if (!LoadPaired(device, deviceNode, entries))
        return false;
      if (entries.size() == before) return false;
    }
    if (!entries.empty()) return false;
    device.DataLoaded = true;
    return true;
  }

  // Loads the paired entries, visiting them from the last to the first.
  bool LoadPaired(TMsDevice& device, const QDomElement& deviceNode,
                  TLoadingDeviceErrorList& entries) {
    std::vector<bool> resolved(entries.size(), false);
    const auto resolve = [&](bool fromFile, int id) {
      for (size_t e = 0; e < entries.size(); ++e)
        if (static_cast<bool>(entries[e].FromFile) == fromFile && entries[e].ID == id)
          resolved[e] = true;
    };
    for (size_t e = entries.size(); e-- > 0;) {
      const TLoadingDeviceError entry = entries[e];
      if (resolved[e] || entry.PairedID < 0) continue;
      if (entry.FromFile) {
        const int target = InstanceBySerialCode(device, entry.PairedID);
        // Only the type's own instance elements have been checked.
        if (target < 0 || entry.InstanceNode.parentNode() != deviceNode) continue;
        if (!LoadInstance(device, target, entry.InstanceNode.toElement())) return false;
        resolve(false, device.GetDeviceInstance(target)->SerialCode);
      } else {
        const QDomElement instance = InstanceNodeById(deviceNode, entry.PairedID);
        if (instance.isNull()) continue;
        if (!LoadInstance(device, entry.Index, instance)) return false;
        resolve(true, entry.PairedID);
      }
      resolved[e] = true;
    }
    size_t e = 0;
    std::erase_if(entries, [&](const TLoadingDeviceError&) { return resolved[e++]; });
    return true;
  }

  TConfigLoad& load_;
  const bool checking_;
};

// The document element "DeviceList" of the text; null, with the list's error, when there is none.
QDomElement DeviceListOf(TQylDataList& list, QDomDocument& document,
                         const std::optional<QByteArray>& text) {
  const QDomElement deviceList = ParseDeviceList(document, text);
  if (deviceList.isNull()) list.DoError(&list, ceXmlNodeMissing, 0);
  return deviceList;
}

bool LoadDocument(TQylDataList& list, const std::optional<QByteArray>& text) {
  QDomDocument document;
  const QDomElement deviceList = DeviceListOf(list, document, text);
  if (deviceList.isNull()) return false;
  TConfigLoad load(Devices(list));
  return TFileReader(load).ReadList(list, deviceList) && load.Commit();
}

// Reads the document as a load would, keeping nothing: the load is never committed.
bool CheckDocumentValues(TQylDataList& list, const std::optional<QByteArray>& text) {
  QDomDocument document;
  const QDomElement deviceList = ParseDeviceList(document, text);
  if (deviceList.isNull()) return false;
  TConfigLoad load(Devices(list));
  return TFileReader(load, TReadPurpose::Check).ReadList(list, deviceList);
}

bool CheckDocumentComposition(TQylDataList& list, const std::optional<QByteArray>& text) {
  QDomDocument document;
  const QDomElement deviceList = DeviceListOf(list, document, text);
  if (deviceList.isNull()) return false;
  for (TMsDevice* device : Devices(list)) {
    const QDomElement node = DeviceNode(deviceList, device->Model());
    const bool connected = !device->VirtualDevices && device->GetDeviceCount() > 0;
    if (node.isNull() ? connected : !CheckDeviceComposition(*device, node)) return false;
  }
  return true;
}

// Runs a document operation on a container's document; contents that are not a readable
// container are the list's error ceFileNotReadable.
bool WithContainerDocument(TQylDataList& list, const std::optional<QByteArray>& text,
                           bool (*operation)(TQylDataList&, const std::optional<QByteArray>&)) {
  if (!text) {
    list.DoError(&list, ceFileNotReadable, 0);
    return false;
  }
  return operation(list, text);
}

// The same on a file's document; on success LastFileName becomes the name.
bool WithFileDocument(TQylDataList& list, const QString& fileName,
                      bool (*operation)(TQylDataList&, const std::optional<QByteArray>&)) {
  if (!WithContainerDocument(list, ReadFileDocument(fileName), operation)) return false;
  list.LastFileName = fileName;
  return true;
}

}  // namespace

bool IsConfigurationFile(const QString& fileName) {
  QDomDocument document;
  return !ParseDeviceList(document, ReadFileDocument(fileName)).isNull();
}

bool CheckFileValues(TQylDataList& list, const QString& fileName) {
  return CheckDocumentValues(list, ReadFileDocument(fileName));
}

bool LoadFromFile(TQylDataList& list, const QString& fileName) {
  return WithFileDocument(list, fileName, LoadDocument);
}

bool LoadFromContainer(TQylDataList& list, QIODevice* container) {
  return WithContainerDocument(list, container ? ReadContainerDocument(*container) : std::nullopt,
                               LoadDocument);
}

bool LoadFromStream(TQylDataList& list, QIODevice* stream) {
  return stream && LoadDocument(list, ReadStreamDocument(*stream));
}

bool CheckSystemComposition(TQylDataList& list, const QString& fileName) {
  return WithFileDocument(list, fileName, CheckDocumentComposition);
}

bool CheckSystemComposition(TQylDataList& list, QIODevice* stream) {
  return stream && CheckDocumentComposition(list, ReadStreamDocument(*stream));
}

bool ReadData(TMsDevice& device, const QDomElement& deviceNode) {
  TConfigLoad load({&device});
  return TFileReader(load).ReadDevice(device, deviceNode) && load.Commit();
}

bool LoadInstanceData(TMsDevice& device, int instance, const QDomElement& instanceNode) {
  TConfigLoad load({&device});
  return TFileReader(load).LoadInstance(device, instance, instanceNode) && load.Commit();
}

bool ReadCurrentDeviceData(TMsDevice& device, const QDomElement& deviceNode, int position) {
  const QList<QDomElement> instances = ChildElements(deviceNode);
  if (deviceNode.isNull() || position < 0 || position >= instances.size()) {
    device.DoError(&device, ceXmlNodeMissing, 0);
    return false;
  }
  TDeviceDescriptor* selected = device.GetCurrentDeviceDescriptor();
  if (!selected) {
    device.DoError(&device, ceNoSelectedDevice, 0);
    return false;
  }
  const QDomElement& instance = instances[position];
  TConfigLoad load({&device});
  selected->FileMatched = 0;
  ApplyValueUnits(device, deviceNode);
  return TFileReader(load).LoadInstance(device, device.SelectedDevice, instance) && load.Commit();
}

bool CheckDeviceComposition(TMsDevice& device, const QDomElement& deviceNode) {
  if (ChildElements(deviceNode).size() != device.GetDeviceCount()) return false;
  bool same = true;
  if (device.OnCheckDeviceComposition) device.OnCheckDeviceComposition(&device, deviceNode, same);
  return same;
}

bool ReadData(TMsBaseData& item, const QDomElement& dataNode, [[maybe_unused]] bool bigEndian) {
  if (!item.CanLoadFromFile) return true;
  TMsDevice* device = item.Device();
  if (!device) item.DoError(ceNoDeviceComponent);  // raises the missing-device exception
  TConfigLoad load({device});
  return TFileReader(load).ReadItem(item, dataNode) && load.Commit();
}

}  // namespace qyl::configfile
