// One value cut out of a packet that a TDataRefresher polls: the 1 or 2 bytes at Offset of the
// packet's bytes. It registers itself with its refresher under (DataId, -1) and reads through
// the refresher's connection; it is read-only and has no file form.
#pragma once

#include <QPointer>

#include "dormant/items/TDataRefresher.h"
#include "dormant/items/TQylSerialData.h"

class TQylPacketData : public TQylSerialData {
  Q_OBJECT

 public:
  explicit TQylPacketData(QObject* owner = nullptr);
  TQylPacketData(QObject* owner, int serialCode);
  ~TQylPacketData() override;

  int TimeInterval() const { return timeInterval_; }
  void SetTimeInterval(int ms);  // below 20 ignored; a registered packet is due again at once
  int Offset() const { return offset_; }
  void SetOffset(int offset);  // refused when the value would lie past the packet's room
  bool Active() const { return active_; }
  void SetActive(bool on);
  TDataRefresher* DataRefresher() const { return refresher_; }
  void SetDataRefresher(TDataRefresher* refresher);
  bool Registered() const { return registered_; }
  // Moves the registration along with the key (the SerialCode property itself does not).
  void SetSerialCode(int code);

  int EcuValue() const { return ecuValue_; }
  int GetInt();        // rounded, halves away from zero
  double GetDouble();  // the held value converted; no device access
  void InitData(double user);
  void ResetData();    // the construction defaults, unregistered

  void AllocateMemory() override { ecuValue_ = 0; }
  void DeallocateMemory() override {}
  bool Reload() override;
  void BackupData() override {}
  void DiscardBackup() override {}
  void RestoreBackup() override {}
  bool Download() override { return false; }
  bool WriteToFile(TCustomIniFile*) override { return false; }
  bool ReadFromFile(TCustomIniFile*) override { return false; }
  void UpdateData(const void* raw) override;  // [32-bit length][bytes]
  bool ResetDefault(bool) override { return false; }
  bool ReadFromHCFFile(TCustomIniFile*) override { return false; }
  bool WriteToHCFFile(TCustomIniFile*) override { return false; }

 private:
  void Unregister();
  TSerInterface* ConnectedLibrary() const;

  int ecuValue_ = 0;
  int timeInterval_ = 1000;
  int offset_ = 0;
  bool active_ = false;
  bool registered_ = false;
  uint32_t registeredKey_ = 0;  // the key it is registered under, whatever DataId became since
  QPointer<TDataRefresher> refresher_;
};
