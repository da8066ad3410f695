/*
 * Downloads, in index order, each data item of a device whose CanLoadFromFile flag is set.
 */
#include "update/ModuleRestore.h"

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"

namespace qyl::update {

void RestoreModuleItems(TMsDevice& device) {
  for (int i = 0; i < device.GetDataCount(); ++i) {
    TMsBaseData* item = device.GetData(i);
    if (item->CanLoadFromFile) item->Download();
  }
}

}  // namespace qyl::update
