// The choices of a device-mapping dialog, without widgets: one row per connected device, each to
// be given one device from the file. A row may take only candidates of its own size (outputs,
// pumps) or sensor type that no row has taken yet.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

enum class TMappingKind : uint8_t { PowerUnits, Pumps, Sensors };
enum class TMappingResult : uint8_t { Ok, Cancel, Ignore };

class TDeviceMappingModel {
 public:
  // A device from the file; key: its size or sensor type, -1 when the file does not say.
  struct Candidate {
    QString label;
    int key = -1;
  };
  // A connected device; chosen: position of its candidate in the pick list, 0 none.
  struct Row {
    QString label;
    int key = -1;
    int chosen = 0;
  };

  TDeviceMappingModel(TMappingKind kind, const std::vector<Candidate>& candidates, std::vector<Row> rows);

  TMappingKind Kind() const { return kind_; }
  // Entry 0 is the empty text, then one label per candidate in order.
  const QStringList& PickList() const { return FPickList; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const Row& GetRow(int row) const { return rows_.at(static_cast<size_t>(row)); }
  QString RowValue(int row) const { return FPickList.value(GetRow(row).chosen); }

  // Positions in the pick list the row may take: 0, then the candidates of the row's key that no
  // row has chosen.
  std::vector<int> ListRealDevicesGetPickList(int row) const;
  // Takes a position of the row's pick list; any other is refused.
  bool ListRealDevicesStringsChange(int row, int position);
  // False while a row has no value.
  bool ButtonOkClick() const;
  // The candidate (from 0) the row chose, -1 none.
  int ChosenCandidate(int row) const { return GetRow(row).chosen - 1; }

 private:
  TMappingKind kind_;
  QStringList FPickList;
  std::vector<int> candidateKeys_;
  std::vector<Row> rows_;
};
