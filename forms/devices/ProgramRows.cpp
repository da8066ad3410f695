/*
 * Copies one table row onto another field by field, holding back the marker so that the target
 * counts as used only once its other fields are written.
 */
#include "forms/devices/ProgramRows.h"

#include "data/TMsBaseData.h"
#include "data/TMsStructure.h"

namespace qyl::devices {

void CopyRowMarkedLast(TMsBaseData& item, int source, int target, int markerField) {
  // Without structure data the loop does nothing and only the marker is copied.
  const int fields = item.StructureData() ? item.StructureData()->Count() : 0;
  for (int field = 0; field < fields; ++field)
    if (field != markerField) item.SetVectorField(target, field, item.GetVectorField(source, field));
  item.SetVectorField(target, markerField, item.GetVectorField(source, markerField));
}

}  // namespace qyl::devices
