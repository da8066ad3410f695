// One value of a device: a scalar item, or one element of a vector or matrix item.
#pragma once

#include "dormant/items/TQylSerialData.h"

enum TNumberType { ntSingle, ntVectorElement, ntMatrixElement };

class TQylNumber : public TQylSerialData {
  Q_OBJECT

 public:
  explicit TQylNumber(QObject* owner = nullptr);
  // Each index is taken only when it is 0 or more.
  TQylNumber(QObject* owner, int serialCode, int rowIndex, int colIndex);

  // The type follows the indexes: no row is a scalar item, a row alone an element of a vector
  // item, a row and a column an element of a matrix item.
  TNumberType Type() const;
  void SetType(TNumberType type);
  int RowIndex() const { return rowIndex_; }
  void SetRowIndex(int index);  // negative: both indexes -1
  int ColIndex() const { return colIndex_; }
  void SetColIndex(int index);  // taken only while there is a row
  bool ByAddress = false;
  int Address = 0;
  double DefaultValue = 0;

  int EcuValue() const { return ecuValue_; }
  // Reads the device unless loaded; the user value of the held integer (the old one after a
  // failed read); true when the read succeeded.
  bool GetData(double* out);
  double GetDouble();
  int GetInt();  // rounded, halves away from zero
  bool SetData(double value);
  bool SetDouble(double value) { return SetData(value); }
  bool SetInt(int value) { return SetData(value); }
  bool SetEcuData(int raw);
  bool SetDataInEcu(int raw);
  void InitData(const int* raw);  // held value taken as read, nothing sent

  void AllocateMemory() override;
  void DeallocateMemory() override {}
  bool Reload() override;
  void BackupData() override { backup_ = ecuValue_; }
  void DiscardBackup() override {}
  void RestoreBackup() override { ecuValue_ = backup_; }
  bool Download() override;
  bool WriteToFile(TCustomIniFile* ini) override;
  bool ReadFromFile(TCustomIniFile* ini) override;
  void UpdateData(const void* raw) override;
  bool ResetDefault(bool write) override;
  bool ReadFromHCFFile(TCustomIniFile* ini) override;
  bool WriteToHCFFile(TCustomIniFile* ini) override;

 private:
  QString FileKey() const;
  bool ReadCall(TSerInterface* library);
  bool WriteCall(TSerInterface* library, int value);

  int ecuValue_ = 0;
  int backup_ = 0;
};
