// The device types of one installation, bound to the one connection; the single place where
// every error of the data model is reported and where write and progress notifications surface.
#pragma once

#include <QDomNode>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "data/DataModelTypes.h"
#include "connection/TQylMsConnection.h"

class TMsBaseData;
class TMsDevice;

class TQylDataList : public TDataComponent {
 public:
  explicit TQylDataList(const QString& name = QStringLiteral("QylDataList"));
  ~TQylDataList() override;

  bool ErrorsEnabled = true;
  QString LastFileName;
  uint8_t LoadState = amAbort;
  // Code page of the controller's 8-bit texts. Its one owner is the system data module, which sets
  // the translator's code page whenever the language changes; one the system cannot convert is
  // refused and the previous one stays.
  int CodePage() const { return codePage_; }
  bool SetCodePage(int codePage);

  // ---- events ----
  std::function<void(TQylDataList* sender)> OnChange;
  std::function<void(TDataComponent* sender, TMsComponentErrorCode code, uint32_t busCode,
                     uint8_t& abortMode)>
      OnError;
  std::function<void(TMsBaseData* data, bool& abort)> BeforeSetData;
  std::function<void(TMsBaseData* data)> OnSetData;
  std::function<void(TDataComponent* sender, TRefreshOperation operation, int param1, int param2)>
      OnRefresh;
  std::function<void(TMsBaseData* sender)> OnWarningLoadFromFile;
  // A configuration file, read and checked whole, is being written to the devices of a type; or
  // the devices of a type are being written into a configuration file.
  std::function<void(TMsDevice* device, TLoadProgress progress)> OnLoadProgress;
  std::function<void(TQylDataList* sender, const QDomNode& customNode)> OnWriteCustomListData;
  std::function<void(TQylDataList* sender, const QDomNode& customNode, bool& abort)>
      OnReadCustomListData;

  // ---- devices ----
  int GetDeviceCount() const { return static_cast<int>(devices_.size()); }
  TMsDevice* GetDevice(int index) const;
  // The list owns its devices: adding hands one over, removing hands it back (none when the
  // device is not in the list).
  TMsDevice* AddDevice(std::unique_ptr<TMsDevice> device);
  std::unique_ptr<TMsDevice> RemoveDevice(TMsDevice* device);
  void SetDeviceIndex(TMsDevice* device, int index);
  TQylMsConnection* Connection() const { return connection_; }
  void SetConnection(TQylMsConnection* connection) { connection_ = connection; }

  virtual void Change();
  void SetNeverSaved(bool neverSaved);
  bool GetNeverSaved() const { return LastFileName.isEmpty(); }

  void DoError(TDataComponent* sender, TMsComponentErrorCode code, uint32_t busCode);
  // The exception an error raises without an OnError handler ("Component ... caused an error:
  // code ..."); error reporting stays off until it is enabled again.
  [[noreturn]] void RaiseError(TDataComponent* sender, TMsComponentErrorCode code, uint32_t busCode);
  void DoRefresh(TDataComponent* sender, TRefreshOperation operation, int param1, int param2);
  bool DoBeforeSetData(TMsBaseData* item);
  void DoSetData(TMsBaseData* item);
  // True when `write` made a write of `item` that reached its device; the set-data handler in
  // place hears every write as before. A failed write may also end in an exception, which passes
  // through.
  bool WriteReached(const TMsBaseData* item, const std::function<void()>& write);
  void DoWriteCustomListData(const QDomNode& node);
  void DoWarningForcedDataLoad(TMsBaseData* item);
  void DoLoadProgress(TMsDevice* device, TLoadProgress progress);

  void DisconnectAllDevices();
  void NotifyDeviceDestruction(int busIndex);
  bool IsDeviceAddressConnected(int address) const;

 private:
  std::vector<std::unique_ptr<TMsDevice>>::iterator FindDevice(const TMsDevice* device);

  std::vector<std::unique_ptr<TMsDevice>> devices_;
  QPointer<TQylMsConnection> connection_;
  int codePage_ = 1252;
};
