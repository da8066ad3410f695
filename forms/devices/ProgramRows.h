// Rows of the devices' program tables.
#pragma once

class TMsBaseData;

namespace qyl::devices {

// Copies every field of a row, each written at once, the field that marks the row used last.
void CopyRowMarkedLast(TMsBaseData& item, int source, int target, int markerField);

}  // namespace qyl::devices
