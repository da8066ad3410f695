// What the vector and the matrix share: rows x columns held device integers (row after row),
// their default values, the backup around a read, and the frames of reading and of writing the
// whole item. Each kind says which library calls read and write it.
#pragma once

#include <tuple>
#include <utility>
#include <vector>

#include "dormant/items/TQylSerialData.h"

class TQylArrayData : public TQylSerialData {
  Q_OBJECT

 public:
  bool ByAddress = false;
  int Address = 0;
  bool SingleElementAccess = false;

  const std::vector<int>& EcuData() const { return held_; }
  // Default values, row after row; the stored list form leads with its counts (see the kinds).
  double DefValue(int row, int col) const;
  void SetDefValue(int row, int col, double value);

  void AllocateMemory() override;
  void DeallocateMemory() override;
  bool Reload() override;
  void BackupData() override { backup_ = held_; }
  void DiscardBackup() override { backup_.clear(); }
  void RestoreBackup() override;
  bool Download() override { return SetDataInEcu(held_); }
  bool WriteToFile(TCustomIniFile* ini) override;
  bool ReadFromFile(TCustomIniFile* ini) override;
  void UpdateData(const void*) override {}
  bool ResetDefault(bool write) override;
  bool ReadFromHCFFile(TCustomIniFile* ini) override;
  bool WriteToHCFFile(TCustomIniFile* ini) override;

 protected:
  TQylArrayData(TDataKind kind, QObject* owner);

  int Rows() const { return rowCount_; }
  int Cols() const { return colCount_; }
  bool Inside(int row, int col) const { return row >= 0 && row < Rows() && col >= 0 && col < Cols(); }
  int& Held(int row, int col) { return held_[static_cast<size_t>(row * Cols() + col)]; }
  // The byte address of an element of an item read and written by address.
  int ElementAddress(int row, int col) const { return (row * Cols() + col) * DataLength() + Address; }
  // Whole-item reads into a buffer with room for what the key names, copied into the held values.
  bool ReadInto(int32_t* target, size_t count, const std::function<bool(int32_t*)>& read) const;

  // Writes call(0..count-1) until one fails; true when all succeeded.
  static bool AllOf(int count, const std::function<bool(int)>& call) {
    for (int i = 0; i < count; ++i)
      if (!call(i)) return false;
    return true;
  }

  // The file forms: an element's ini key, and the HCF line's type and fields 4 and 5 (a matrix's
  // are its column and row counts, which its line names again when read).
  struct HcfHeader {
    int type;
    int field4;
    int field5;
    bool dimensions;
  };
  virtual QString ElementKey(int row, int col) const = 0;
  virtual HcfHeader Hcf() const = 0;

  virtual bool ReadCalls(TSerInterface* library) = 0;
  virtual bool WriteCalls(TSerInterface* library, const std::vector<int>& values) = 0;

  // User values of the whole item, or of one element, the device read unless loaded; the old
  // values after a failed read.
  bool UserValues(double* out);
  bool UserValue(double* out, int row, int col);
  // Whole-item writes of user values and of device integers (merged with a partial mask).
  bool SetUserValues(const double* values);
  bool SetEcuValues(const int* values);
  bool SetDataInEcu(const std::vector<int>& values);
  // One element: the veto with the previous value, then the write the kind makes. Without a
  // connection the value is kept locally (a vector element's also reports -1 and unloads).
  bool SetUserValue(double value, int row, int col, bool vectorElement,
                    const std::function<bool(TSerInterface*, int)>& write);
  bool AllWritable(const std::vector<int>& values) const;
  // An element as the veto and the conversions name it: a vector's by its index (the row, column
  // -1), a matrix's by row and column.
  std::pair<int, int> ElementIndexes(int row, int col) const {
    return DataKind() == dkVector ? std::pair{col, -1} : std::pair{row, col};
  }
  void SetElementLoop(int row, int col) { std::tie(CurrentRow, CurrentCol) = ElementIndexes(row, col); }
  void EndElementLoop() { CurrentRow = CurrentCol = -1; }

  std::vector<int> held_;
  std::vector<int> backup_;
  std::vector<double> defaults_;
};
