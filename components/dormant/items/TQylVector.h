// A vector item of a device, or one row or one column of a matrix item.
#pragma once

#include "dormant/items/TQylArrayData.h"

enum TVectorType { vtSingle, vtMatrixRow, vtMatrixCol };

class TQylVector : public TQylArrayData {
  Q_OBJECT

 public:
  explicit TQylVector(QObject* owner = nullptr);
  // Each index is taken only when it is 0 or more.
  TQylVector(QObject* owner, int serialCode, int rowIndex, int colIndex);

  int ArrayDimension() const { return colCount_; }
  void SetArrayDimension(int count);  // the low 8 bits, 1..255; the values start at 0
  // A column index makes it a column of a matrix item, a row index a row, neither a vector item.
  TVectorType Type() const;
  void SetType(TVectorType type);
  int RowIndex() const { return rowIndex_; }
  void SetRowIndex(int index);  // taken only while it is a row
  int ColIndex() const { return colIndex_; }
  void SetColIndex(int index);  // taken only while it is a column

  // "DefaultValue": the count, then that many values; values past the count are skipped.
  QList<double> DefaultValues() const;
  bool SetDefaultValues(const QList<double>& values);
  double GetDefValue(int index) const { return DefValue(0, index); }
  void SetDefValue(int index, double value) { TQylArrayData::SetDefValue(0, index, value); }

  bool GetData(double* out) { return UserValues(out); }
  bool GetData(double* out, unsigned index);
  bool SetData(const double* values) { return SetUserValues(values); }
  bool SetData(double value, unsigned index);
  bool SetEcuData(const int* values) { return SetEcuValues(values); }
  bool SetDataInEcu(const int* values);

 protected:
  QString ElementKey(int row, int col) const override;
  HcfHeader Hcf() const override;
  bool ReadCalls(TSerInterface* library) override;
  bool WriteCalls(TSerInterface* library, const std::vector<int>& values) override;
};
