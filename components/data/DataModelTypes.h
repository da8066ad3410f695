// Codes and small records shared by the data list, the device types and the data items.
#pragma once

#include <QDomNode>
#include <QString>
#include <cstdint>
#include <vector>

// First code that OnError receives; the bus code comes with it where the failure was the bus's.
enum TMsComponentErrorCode : int {
  ceUploadFailed = 0,
  ceDeviceUnreachable = 1,
  ceNoDeviceComponent = 2,
  ceMemoryNotAllocated = 3,
  ceAccessMismatch = 4,
  ceTransformationFailed = 5,
  ceUploadBlocked = 6,  // kept in the numbering; nothing raises it
  ceAutodetectFailed = 7,
  ceWriteFailed = 8,
  ceUnsupportedKind = 9,
  ceFieldIndexOutOfRange = 10,
  ceElementIndexOutOfRange = 11,
  ceNoDeviceInstances = 12,
  ceFileNotReadable = 13,
  ceXmlNodeMissing = 14,
  ceDataNotLoaded = 15,
  ceDataNotDefined = 16,
  ceNoSelectedDevice = 17,
  ceAddressNotFound = 18,
  ceNoConnection = 19,
  ceValueOutOfRange = 20,  // a value does not fit the element or field it is written to
};

// State of a running bulk load (TQylDataList::LoadState); an OnError handler writes amAbort to
// stop the load, or the value of an enclosing loop to end only the inner one.
enum TAbortMode : uint8_t { amAbort = 0, amLoadDevice = 1, amLoadAll = 2 };

enum TRefreshOperation : int {
  roBeginAll = 0,     // total bytes of all items of all instances, instance count
  roEndAll = 1,       // 0, 0
  roBeginDevice = 2,  // bytes of all items of the instance, instance index
  roEndDevice = 3,    // 0, instance index
  roDataLoaded = 4,   // bytes of the item just read, 0
};

// Progress of the writes that load a configuration file into the devices of one type, or that
// save them into one.
enum TLoadProgress : uint8_t { lpWritesBegin = 0, lpWritesDone = 1, lpWritesFailed = 2 };

enum TLoadOperation : uint8_t { loAbort = 0, loSkip = 1, loDefault = 2 };

enum TEventOperation : uint8_t { eoAbort = 0, eoAccept = 1, eoLoadPaired = 2, eoDropPaired = 3 };

// Kind of a data item.
enum TDataKind : int { dkScalar = 0, dkVector = 1, dkMatrix = 2 };

// One mismatch between a configuration file and the connected instances of a device type.
struct TLoadingDeviceError {
  int32_t ID = 0;        // serial code of the instance, or the ID of the file node
  int32_t Index = -1;    // instance index, -1 for a file node
  uint8_t FromFile = 0;  // 1: file node without instance; 0: instance without file node
  int32_t PairedID = -1; // partner chosen by the handler, -1 none
  QDomNode InstanceNode;
  QDomNode CustomNode;
};
using TLoadingDeviceErrorList = std::vector<TLoadingDeviceError>;

// Base of the list, the device types and the items: a named part of the data model.
class TDataComponent {
 public:
  explicit TDataComponent(const QString& name) : name_(name) {}
  virtual ~TDataComponent() = default;
  TDataComponent(const TDataComponent&) = delete;
  TDataComponent& operator=(const TDataComponent&) = delete;

  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }

 private:
  QString name_;
};
