// A matrix item of a device; also a single value, row or column when its dimensions say so.
#pragma once

#include "dormant/items/TQylArrayData.h"

enum TMatrixType { mtSingle, mtVector, mtMatrix };

class TQylMatrix : public TQylArrayData {
  Q_OBJECT

 public:
  explicit TQylMatrix(QObject* owner = nullptr);
  TQylMatrix(QObject* owner, int serialCode);

  // The counts take the low 8 bits, 1..255; the values start at 0 and the controls are told.
  int ColCount() const { return colCount_; }
  void SetColCount(int count);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int count);
  TMatrixType Type() const;
  void SetType(TMatrixType type);

  // "DefaultValue": the row count, the column count, then the values row after row; values
  // outside the matrix's own dimensions are skipped.
  QList<double> DefaultValues() const;
  bool SetDefaultValues(const QList<double>& values);
  double GetDefValue(int row, int col) const { return DefValue(row, col); }

  bool GetData(double** out);
  bool GetData(double* out, int row);
  bool GetData(double* out, int row, int col);
  bool SetData(double** values);
  bool SetData(const double* values, int row);
  bool SetData(double value, int row, int col);
  bool SetEcuData(int** values);
  bool SetDataInEcu(int** values);
  // 0 outside the dimensions; the converted held value when the read fails.
  int GetInt(int row, int col);
  double GetDouble(int row, int col);
  bool SetInt(int row, int col, int value) { return SetData(value, row, col); }
  bool SetDouble(int row, int col, double value) { return SetData(value, row, col); }

 protected:
  QString ElementKey(int row, int col) const override;
  HcfHeader Hcf() const override;
  bool ReadCalls(TSerInterface* library) override;
  bool WriteCalls(TSerInterface* library, const std::vector<int>& values) override;

 private:
  void Resize(int cols, int rows);
  bool WriteRowCalls(TSerInterface* library, const int32_t* values, int row);
  bool WriteElementCall(TSerInterface* library, int row, int col, int value);
  std::vector<int> Flattened(int** values) const;
};
