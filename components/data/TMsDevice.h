// One device type of an installation: adopts the bus devices of its model and client code as
// instances, owns the data items of the type and selects the instance they address.
#pragma once

#include <QDomNode>
#include <functional>
#include <memory>
#include <vector>

#include "data/DataModelTypes.h"
#include "data/TDeviceDescriptor.h"

class TMsBaseData;
class TQylDataList;
class TQylMsConnection;

class TMsDevice : public TDataComponent {
 public:
  explicit TMsDevice(const QString& name = {});
  ~TMsDevice() override;

  // The list that owns the device, none while it is in none.
  TQylDataList* DataList() const { return list_; }

  // ---- properties; a value outside the accepted range leaves the property unchanged ----
  int Model() const { return model_; }
  void SetModel(int model);    // -1..65535, -1 matches every model
  // Model 0: the type adopts the devices that answer from their boot loader.
  bool HoldsBootLoaders() const { return model_ == 0; }
  int Client() const { return client_; }
  void SetClient(int client);  // -1..255, -1 matches every client code
  int Group() const { return group_; }
  void SetGroup(int group);    // -1..255
  bool StoreUserValue = true;

  // ---- state ----
  int SelectedDevice = 0;       // selected instance, -1 none
  bool DataLoaded = false;      // the last bulk load read at least one item
  bool VirtualDevices = false;  // the instances are offline records
  bool ReadingFromFile = false; // an instance is being filled from a configuration file

  // ---- events ----
  std::function<void(TLoadingDeviceErrorList& errors, TEventOperation& operation)>
      OnReadDeviceDataError;
  std::function<void(TMsDevice* sender, int instance, const QDomNode& customNode)>
      OnWriteCustomDeviceData;
  std::function<void(TMsDevice* sender, int instance, const QDomNode& customNode)>
      OnReadCustomDeviceData;
  std::function<void(TMsDevice* sender, int instance, const QDomNode& instanceNode,
                     TLoadOperation& operation)>
      BeforeReadDeviceData;
  std::function<void(TMsDevice* sender, const QDomNode& node, bool& same)>
      OnCheckDeviceComposition;
  std::function<void(TMsDevice* sender)> OnMissingFileDevice;

  // ---- instances ----
  bool Connect();
  bool FindDevices();
  bool ConnectNewDevice(int address);
  bool IsCompatibleDevice(const TDeviceProperties* device) const;
  // Whether the connection's bus list holds a device of this type; adopts nothing.
  bool IsOnBusList() const;
  void CreateDeviceDescriptor(TDeviceProperties* device);
  bool CreateVirtualDevices(int count);
  void Disconnect();
  void ClearDeviceList();
  void DeleteAllDevices();
  void DeleteSelectedDevice();
  void RealignDeviceIndex(int busIndex);
  int GetDeviceCount() const { return static_cast<int>(instances_.size()); }
  TDeviceProperties* GetDeviceInstance(int index) const;
  TDeviceDescriptor* GetDeviceDescriptor(int index) const;
  TDeviceDescriptor* GetCurrentDeviceDescriptor() const;
  int GetBufferLength() const;
  void SetSelectedDevice(int index);
  void UpdateSelectedDevice() { SetSelectedDevice(SelectedDevice); }
  int GetSelectedAddress() const;
  void SetSelectedAddress(int address);
  bool SelectIfValidAddress(int address);
  bool ChangeDeviceAddress(int address);
  bool SendCommand(uint8_t command, uint8_t* data, int& length, int maxLength);
  bool SendNMTCommand(uint32_t command);

  // ---- bulk loads ----
  bool InitData();
  bool LoadAllDeviceData();
  bool LoadAllCurrentDeviceData();
  int GetDimension(int index) const;
  int GetTotalDimension() const;

  // ---- items ----
  TMsBaseData* GetData(int index) const;
  int GetDataCount() const { return static_cast<int>(items_.size()); }
  // The device owns its items: adding hands one over and gives its index, removing hands it
  // back (none when the item is not the device's).
  int AddData(std::unique_ptr<TMsBaseData> item);
  std::unique_ptr<TMsBaseData> RemoveData(TMsBaseData* item);
  // A new item of the given name, owned by the device.
  TMsBaseData* AddNewData(const QString& name);
  void SetDataIndex(TMsBaseData* item, int index);

  // ---- events through the list ----
  void DoError(TDataComponent* sender, TMsComponentErrorCode code, uint32_t busCode);
  void DoRefresh(TDataComponent* sender, TRefreshOperation operation, int param1, int param2);
  bool DoBeforeSetData(TMsBaseData* item);
  void DoSetData(TMsBaseData* item);
  void DoWarningForcedDataLoad(TMsBaseData* item);
  TEventOperation DoReadDeviceData(TLoadingDeviceErrorList& errors, TEventOperation operation);
  void DoWriteInstanceCustomData(const QDomNode& node);
  void DoReadInstanceCustomData(const QDomNode& node);
  TLoadOperation DoBeforeReadFromFile(const QDomNode& node);
  void DoMissingDeviceNode();

  // The list's connection, none for offline instances.
  TQylMsConnection* RefreshConnectionObject() const;

 private:
  friend class TQylDataList;
  bool AdoptIfCompatible(TDeviceProperties* device);
  void Adopt(TDeviceProperties* device);
  bool SelectOnBus(TQylMsConnection* connection, int index);
  [[noreturn]] void RaiseMissingList() const;
  bool BeginAdoption();
  // Visits the devices of the connection's bus list in order until `visit` returns true, the
  // connection's current device kept; true when one did.
  bool VisitBusList(const std::function<bool(TDeviceProperties*)>& visit) const;

  TQylDataList* list_ = nullptr;
  std::vector<std::unique_ptr<TMsBaseData>>::iterator FindData(const TMsBaseData* item);

  std::vector<std::unique_ptr<TMsBaseData>> items_;
  std::vector<std::unique_ptr<TDeviceDescriptor>> instances_;
  std::vector<std::unique_ptr<TDeviceProperties>> offlineRecords_;
  int model_ = 0;
  int client_ = -1;
  int group_ = -1;
};
