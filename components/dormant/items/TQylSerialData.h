// The base of the older data items: one item of one device reached through TQylConnection. It
// holds the device's integers, converts them to user values and back (mask, sign, limits, linear
// formula, conversion tables, user events), and tells its bound controls by DataMessages.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "dormant/items/DataMessages.h"
#include "data/TBaseTransformation.h"
#include "dormant/items/TQylConnection.h"

enum TransformationType { ttNone, ttFormula, ttTabled, ttNonLinearTabled, ttCustom };

// Conversion results that stand for a failure; they are returned as ordinary numbers.
constexpr int kNoTableValue = -10000001;
constexpr int kZeroDenominatorValue = -10000002;

enum TDataKind : uint8_t { dkNumber = 0, dkVector = 1, dkMatrix = 2, dkPacket = 3 };

class TCustomIniFile;

class TQylSerialData : public QObject {
  Q_OBJECT

 public:
  using ConvertToEcuEvent = std::function<void(TQylSerialData*, double userValue, int& converted)>;
  using ConvertToUserEvent = std::function<void(TQylSerialData*, int ecuValue, double& converted)>;
  using BeforeSetDataEvent = std::function<void(TQylSerialData*, double* newValue,
                                                double prevValue, int row, int col, bool& abort)>;
  using NotifyEvent = std::function<void(TQylSerialData*)>;
  using ErrorEvent = std::function<void(TQylSerialData*, int errorCode, bool writing)>;

  ~TQylSerialData() override;
  TQylSerialData(const TQylSerialData&) = delete;
  TQylSerialData& operator=(const TQylSerialData&) = delete;

  // ---- properties (a setter given a value it does not accept keeps the old one) ----
  int DataLength() const { return dataLength_; }
  void SetDataLength(int bytes);
  int DataMask() const { return dataMask_; }
  void SetDataMask(int mask);
  int SerialCode() const { return static_cast<int>(dataId_ & qyl::serkey::kSerialCode); }
  void SetSerialCode(int code);
  bool Signed() const { return (dataId_ & qyl::serkey::kSigned) != 0; }
  void SetSigned(bool on);
  TransformationType Transformation = ttNone;
  QString MeasureUnit;
  double Coeff(int index) const { return coeffs_[index]; }  // 0..3 = A..D
  void SetCoeff(int index, double value) { coeffs_[index] = value; }
  double Precision() const { return precision_; }
  void SetPrecision(double step);
  double ValueMin() const { return valueMin_; }
  void SetValueMin(double value);
  double ValueMax() const { return valueMax_; }
  void SetValueMax(double value);
  bool DisableLimits = false;
  int DataGroup = 0;
  bool OldReadFileMode = false;
  QString FileSection;
  QString FileKeyName;
  bool StoreUserValue = true;
  bool ReadOnly = false;
  TQylConnection* Connection() const { return connection_; }
  void SetConnection(TQylConnection* connection) { connection_ = connection; }

  // External coefficients A..D (index 0..3): a number other than this item whose value stands
  // for the coefficient. Refused: any other kind, and one that would close a cycle.
  TQylSerialData* ExtCoeff(int index) const { return extCoeffs_[index]; }
  void SetExtCoeff(int index, TQylSerialData* number);
  TBaseTransformation* CoeffTransformation(int index) const { return coeffTransformations_[index]; }
  void SetCoeffTransformation(int index, TBaseTransformation* transformation);

  // The stored list forms: "Coeffs" (A, B, C, D) and "ConversionTable" (count, the device
  // values, the user values). A list of the wrong length is refused (false).
  QList<double> Coeffs() const;
  bool SetCoeffs(const QList<double>& values);
  QList<double> ConversionTable() const;
  bool SetConversionTable(const QList<double>& values);

  // Events.
  ConvertToEcuEvent OnConvertToEcu;
  ConvertToUserEvent OnConvertToUser;
  BeforeSetDataEvent BeforeSetData;
  NotifyEvent BeforeGetData;
  NotifyEvent OnSetData;
  NotifyEvent OnGetData;
  ErrorEvent OnError;

  // ---- state ----
  TDataKind DataKind() const { return kind_; }
  uint32_t DataId() const { return dataId_; }
  bool IsLoaded() const { return loaded_; }
  bool NotifyEnabled = true;
  int CurrentRow = -1;  // the element being converted, -1 outside a conversion loop
  int CurrentCol = -1;
  const QList<QPointer<QObject>>& Clients() const { return clients_; }

  // Restoring a stored item: between BeginLoading and Loaded the limits are taken unchecked;
  // Loaded converts the default values into the held ones and sends nothing.
  void BeginLoading() { loading_ = true; }
  void Loaded();

  // ---- operations ----
  int AddClient(QObject* client);
  void RemoveClient(QObject* client);
  void NotifyBoundControls(unsigned msg, intptr_t wParam, intptr_t lParam);
  int ConvertToEcu(double user, int* current);
  double ConvertToUser(int raw);
  bool Refresh();
  // The ini form with FileSection replaced by `section` for the call.
  bool WriteToSection(TCustomIniFile* ini, const QString& section);
  bool ReadFromSection(TCustomIniFile* ini, const QString& section);

  // In the order of their slots.
  virtual void AllocateMemory() = 0;
  virtual void DeallocateMemory() = 0;
  virtual bool Reload() = 0;
  virtual void DoError(bool writing);
  virtual void DoGetData();
  virtual void DoSetData();
  virtual void DoBeforeGetData();
  virtual bool DoBeforeSetData(double* newValue, double prevValue, int row, int col);
  virtual void DoComError(int flags);
  virtual int DoConvertToEcu(double user);
  virtual double DoConvertToUser(int raw);
  virtual void BackupData() = 0;
  virtual void DiscardBackup() = 0;
  virtual void RestoreBackup() = 0;
  virtual bool Download() = 0;
  virtual bool WriteToFile(TCustomIniFile* ini) = 0;
  virtual bool ReadFromFile(TCustomIniFile* ini) = 0;
  virtual void UpdateData(const void* raw) = 0;
  virtual bool ResetDefault(bool write) = 0;
  virtual bool ReadFromHCFFile(TCustomIniFile* ini) = 0;
  virtual bool WriteToHCFFile(TCustomIniFile* ini) = 0;

 protected:
  TQylSerialData(TDataKind kind, QObject* owner);

  int FullMask() const { return dataLength_ == 2 ? 0xFFFF : 0xFF; }
  bool PartialMask() const { return dataMask_ != FullMask(); }
  // The device integer for a user value; none when the re-read of a partial mask merge failed,
  // so that nothing is written.
  std::optional<int> EcuValueFor(double user, int* current);
  // Reload with the held values kept safe: a failed read puts them back.
  bool ReloadKeepingValues();
  // The file forms' common start: both FileKeyName and FileSection empty is done (true), one of
  // them empty a failure (false); none when the operation goes on.
  std::optional<bool> FileStart() const;
  // One element's value: the user value as general-format text, or the device integer.
  void WriteValue(TCustomIniFile* ini, const QString& key, int raw);
  std::optional<double> ReadUserValue(TCustomIniFile* ini, const QString& key);
  std::optional<int> ReadDeviceValue(TCustomIniFile* ini, const QString& key);
  // The HCF line: type 0xF0 + type, DataId, DataMask, the two given fields, the values.
  QString HcfLine(int type, int field4, int field5, const std::vector<int>& values) const;
  // The `count` values of the item's HCF line. A number's or vector's line drops five fields; a
  // matrix's drops three and names its own column and row counts, whose values (column by column)
  // are handed on as they come, 0 for those it lacks. Fields a short line lacks read as 0, the
  // last field being the rest of the line. Checked whole first: none when a field is not
  // hexadecimal, the key then kept; a line read is deleted.
  std::optional<std::vector<int>> ReadHcfLine(TCustomIniFile* ini, size_t count, bool matrix);
  // Re-reads the item with its messages held back (the mask merge's read); true when it read.
  bool RereadQuietly();
  // Whether an integer may be written: no conversion failure and within DataLength bytes.
  bool Writable(int64_t value) const;
  // A device integer sign-extended from the data length when the item is signed.
  int SignExtended(int raw) const;
  // The item's own bits of `raw` over `held`, within the data length.
  int Merge(int held, int raw) const;
  // No connection, or one whose library cannot be loaded.
  bool LibraryMissing() const;
  // The device read of Reload once the library is there: the calls inside the lock (none while
  // the library is not connected), the events, the error flags; returns whether loaded.
  bool ReadFromDevice(const std::function<bool(TSerInterface*)>& calls);
  // A locked write: Loaded becomes the calls' result; OnError follows a failure.
  bool WriteToDevice(const std::function<bool(TSerInterface*)>& calls);
  // Calls call(0..count-1) while each succeeds and the library reports no error; true when all
  // succeeded.
  static bool EachElement(TSerInterface* library, int count, const std::function<bool(int)>& call);
  void NotifyDataChanged();
  void SetColumns(int count);  // bits 12-19 of DataId
  void SetArrayBit() { dataId_ |= qyl::serkey::kArray; }
  void SetPacketBit() { dataId_ |= qyl::serkey::kPacket; }

  double Coefficient(int index);
  double UserFromTable(double v) const;
  double EcuFromTable(double x) const;

  QPointer<TQylConnection> connection_;
  bool loaded_ = false;
  bool loading_ = false;
  int colCount_ = 1;
  int rowCount_ = 1;
  int colIndex_ = -1;
  int rowIndex_ = -1;

 private:
  bool DependsOn(const TQylSerialData* item) const;

  TDataKind kind_;
  int dataLength_ = 1;
  int dataMask_ = 0xFF;
  uint32_t dataId_ = 0;
  std::array<double, 4> coeffs_{1, 0, 0, 1};
  double precision_ = 0;
  double valueMin_ = 0;
  double valueMax_ = 0;
  std::array<QPointer<TQylSerialData>, 4> extCoeffs_;
  std::array<QPointer<TBaseTransformation>, 4> coeffTransformations_;
  QList<double> tableDevice_;  // empty: no table
  QList<double> tableUser_;
  QList<QPointer<QObject>> clients_;
};
