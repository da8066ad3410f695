// One data item of a device type: a variable of the device firmware addressed on the bus by a
// 16-bit serial code, held as one byte buffer per instance of the type.
#pragma once

#include <QDomNode>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "data/DataModelTypes.h"
#include "data/TBaseTransformation.h"
#include "data/TDataDescriptor.h"
#include "data/TMsStructure.h"

class TMsDevice;
class TQylMsConnection;

class TMsBaseData : public TDataComponent {
 public:
  explicit TMsBaseData(const QString& name = {});
  ~TMsBaseData() override;

  // The device that owns the item, none while it is in none.
  TMsDevice* Device() const { return device_; }

  // ---- properties; a setter given a value outside its range keeps the old value ----
  TBaseTransformation* Transformation() const { return transformation_; }
  void SetTransformation(TBaseTransformation* transformation) { transformation_ = transformation; }
  bool AutoDetectData() const { return autoDetect_; }
  void SetAutoDetect(bool on);
  int SerialCode() const { return serialCode_; }
  void SetSerialCode(int code);
  int DataSize() const { return dataSize_; }
  void SetDataLength(int bytes);
  int DimX() const { return dimX_; }
  void SetDimX(int columns);
  int DimY() const { return dimY_; }
  void SetDimY(int rows);
  bool DataSigned = false;
  void SetDataSigned(bool on) { DataSigned = on; }
  QString MeasureUnit;
  bool Structure() const { return structure_ != nullptr; }
  void SetStructType(bool on);
  TMsStructure* StructureData() const { return structure_.get(); }
  void SetStructData(const TMsStructure& layout);
  bool SingleElementAccess = false;
  bool CanSaveToFile = true;
  bool CanLoadFromFile = true;
  bool ReadOnly = false;
  bool Volatile = false;
  int BlockElementAccess() const { return blockElements_; }
  void SetBlockDimension(int elements);

  // ---- events ----
  std::function<void(TMsBaseData* sender, TLoadOperation& operation)> OnCustomUploadData;
  std::function<void(TMsBaseData* sender, TLoadOperation& operation)> OnCustomDownloadData;
  std::function<void(TMsBaseData* data)> OnMissingFileData;
  std::function<void(TMsBaseData* sender, const QDomNode& node, TLoadOperation& operation)>
      OnLoadChangedDataProperties;

  // ---- state ----
  int DataKind = dkScalar;
  bool UseTransformation = true;
  uint8_t AccessMode = 0;         // kReadAccess while a value is read, kWriteAccess while written
  uint8_t DelayedWriteState = 0;  // 0 writes go out at once, 1 delayed, 2 delayed and pending
  static constexpr uint8_t kWriteAccess = 3;
  static constexpr uint8_t kReadAccess = 4;

  // ---- storage, detection and transfers ----
  bool AllocateMemory();
  void DeallocateMemory();
  void AddDataInstance();
  void RemoveDataInstance();
  bool UpdateDataInstance();
  bool CheckDefined();
  bool RealignMemory(bool keepContents);
  bool LoadCurrentDeviceData();
  bool LoadAllData();
  bool Download();
  void SetDelayedWrite(bool on);
  bool GetDelayedWrite() const { return DelayedWriteState != 0; }
  bool GetWritePending() const { return DelayedWriteState == 2; }
  bool GetDefined();
  bool GetLoaded();
  int GetDetectedDimensionX();
  int GetDetectedDimensionY();
  int GetDataDimension(int instance) const;
  int GetTotalDataDimension() const;
  bool IsCurrentMemoryAllocated() const;
  TDataDescriptor* GetDescriptor(int instance) const;
  TDataDescriptor* GetCurrentDescriptor() const;
  bool RefreshConnectionObject();

  // ---- events through the device and the list ----
  void DoError(TMsComponentErrorCode code, uint32_t busCode = 0);
  void DoRefresh(TRefreshOperation operation, int param1, int param2);
  bool DoBeforeSetData();
  void DoSetData();
  TLoadOperation DoCustomUpload();
  TLoadOperation DoCustomDownload();
  void DoMissingDataNode();
  TLoadOperation DoLoadChangedDataProperties(const QDomNode& node, TLoadOperation operation);
  void DoWarningForcedDataLoad();

  // ---- values (user values through the transformations) ----
  double GetValue();
  double GetVectorElement(int index);
  double GetMatrixElement(int row, int col);
  void SetValue(double value);
  void SetVectorElement(int index, double value);
  void SetMatrixElement(int row, int col, double value);
  double GetField(int field);
  double GetVectorField(int index, int field);
  double GetMatrixField(int row, int col, int field);
  void SetField(int field, double value);
  void SetVectorField(int index, int field, double value);
  void SetMatrixField(int row, int col, int field, double value);
  double GetElementOfArrayInStruct(int element, int field, int col, int row);
  void SetElementOfArrayInStruct(double value, int element, int field, int col, int row);

  // ---- texts, in the controller's 8-bit code page ----
  QString GetStringValue();
  void SetStringValue(const QString& text);
  QString GetStringElement(int row);
  void SetStringElement(int row, const QString& text);
  QString GetStringInStruct(int field, int col, int row);
  void SetStringInStruct(const QString& text, int field, int col, int row);

  // ---- steps of the accessors ----
  bool CheckPreliminariDato(int field);
  uint8_t* GetMemoryPointer(int col, int row);
  static int64_t GetEndianData(const uint8_t* bytes, int count, bool isSigned, bool bigEndian);
  static void SetEndianData(int64_t value, uint8_t* bytes, int count, bool bigEndian);
  double ExtractAndConvertData(const uint8_t* bytes, int count, bool isSigned,
                               TBaseTransformation* transformation);
  void ConvertAndWriteData(double value, uint8_t* element, int offset, int count, bool isSigned,
                           TBaseTransformation* transformation, int col, int row);

  // Bytes a transfer may carry in one request to the selected instance.
  int FrameBudget() const;
  // Data bytes a write request of this item can carry after its command, index and the
  // `headerBytes` of its form: a request frame holds no more, whatever the budget allows.
  int WriteRoom(int headerBytes) const;

 private:
  static constexpr int kBlockWriteHeader = 4;  // command, start (2), count
  static constexpr int kRowWriteHeader = 2;    // command, row
  // Sub-index of an element transfer: a structure's element goes whole, a plain one has none.
  static constexpr int kStructSub = 255;
  static constexpr int kNoSub = -1;
  int ElementSub() const { return Structure() ? kStructSub : kNoSub; }

  static constexpr int kDetectAnswerMax = 20;
  struct DetectAnswer;
  enum class Detection { Found, Absent, Failed };
  // Sends system command 4 about this item to the selected instance; the answer lands in `data`.
  bool SendDetectRequest(uint8_t (&data)[kDetectAnswerMax], int& length);
  Detection Detect(DetectAnswer& answer);
  void ApplyDetection(TDataDescriptor& record, const DetectAnswer& answer, bool takeShape);
  // Detects the item on the selected instance into `record`: its shape when found, no elements
  // when the item is absent there, the record untouched when detection failed.
  void DetectInto(TDataDescriptor& record, bool takeShape);
  std::unique_ptr<TDataDescriptor> MakeRecord();
  std::unique_ptr<TDataDescriptor> MakeInstanceRecord();
  void BuildDeclaredBuffer(TDataDescriptor& record);
  // True when the record holds a buffer of exactly its elements times the element size.
  bool BufferFitsShape(const TDataDescriptor& record) const;
  bool Upload(TDataDescriptor& record, int byteCount);
  bool TransferDown(TDataDescriptor& record);
  void ReleaseOnChange();
  int DeclaredKind() const;
  const TDataDescriptor* DetectedRecord();  // the selected record with a buffer, else an error
  bool ReadingFromFile() const;
  [[noreturn]] void RaiseMissingDevice() const;
  // Runs an application handler with the file-reading state cleared, so that what it sets goes
  // to the device at once; the state is given back afterwards.
  void RunWithFileReadingCleared(const std::function<void()>& handler);
  bool SelectedIsValid() const;

  // Value access helpers.
  struct FieldPlace {
    int offset = 0;
    int size = 0;
    bool isSigned = false;
    TBaseTransformation* transformation = nullptr;
  };
  FieldPlace PlainPlace() const;
  bool FieldPlaceOf(int field, int arrayElement, FieldPlace& place);
  double ReadNumber(int field, int arrayElement, int col, int row);
  void WriteNumber(double value, int field, int arrayElement, int col, int row);
  bool SendElement(uint8_t* element, int col, int row);
  // After a value is stored: sends it unless a file is being read, writes are delayed or
  // BeforeSetData cancels; true when it reached the device.
  bool CommitWrite(const std::function<bool()>& send);

  // Texts.
  enum class TextForm { Vector, MatrixRow, Field };
  struct TextPlace;
  TextPlace LocateText(TextForm form, int field, int col, int row);
  int CodePage() const;
  QString ReadText(const uint8_t* start, int capacity) const;
  void StoreText(const QString& text, uint8_t* start, int capacity) const;

  TMsDevice* device_ = nullptr;
  TQylMsConnection* connection_ = nullptr;
  std::vector<std::unique_ptr<TDataDescriptor>> records_;
  QPointer<TBaseTransformation> transformation_;
  std::unique_ptr<TMsStructure> structure_;
  bool autoDetect_ = false;
  int serialCode_ = 0;
  int dataSize_ = 1;
  int dimX_ = 1;
  int dimY_ = 1;
  int blockElements_ = 1;

  friend class TMsDevice;
};
