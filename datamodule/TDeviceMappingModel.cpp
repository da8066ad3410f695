/*
 * Pairs connected devices with devices from a file, one pick-list position per row. Each change is
 * checked against a freshly computed list of free candidates with the row's key, so a change
 * cannot give two rows the same candidate. Position 0 means no choice and can be taken by several
 * rows.
 */
#include "datamodule/TDeviceMappingModel.h"

#include <algorithm>

TDeviceMappingModel::TDeviceMappingModel(TMappingKind kind, const std::vector<Candidate>& candidates,
                                         std::vector<Row> rows)
    : kind_(kind), FPickList{QString()}, rows_(std::move(rows)) {
  for (const Candidate& candidate : candidates) {
    FPickList.append(candidate.label);
    candidateKeys_.push_back(candidate.key);
  }
}

std::vector<int> TDeviceMappingModel::ListRealDevicesGetPickList(int row) const {
  const int key = GetRow(row).key;
  std::vector<int> positions{0};
  for (int position = 1; position < FPickList.size(); ++position) {
    // The row's own choice counts as taken too, so it is missing from its list;
    // ListRealDevicesStringsChange therefore accepts an unchanged position before it asks for the
    // list.
    const bool taken = std::any_of(rows_.begin(), rows_.end(), [position](const Row& r) { return r.chosen == position; });
    if (!taken && key >= 0 && candidateKeys_[static_cast<size_t>(position - 1)] == key) positions.push_back(position);
  }
  return positions;
}

bool TDeviceMappingModel::ListRealDevicesStringsChange(int row, int position) {
  if (row < 0 || row >= RowCount()) return false;
  if (position == GetRow(row).chosen) return true;
  const std::vector<int> allowed = ListRealDevicesGetPickList(row);
  if (std::find(allowed.begin(), allowed.end(), position) == allowed.end()) return false;
  rows_[static_cast<size_t>(row)].chosen = position;
  return true;
}

// With no rows at all this is true.
bool TDeviceMappingModel::ButtonOkClick() const {
  return std::none_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.chosen == 0; });
}
