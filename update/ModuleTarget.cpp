/*
 * Chooses the device a module update addresses and selects it in its list, telling the caller
 * through bootMode which of the two lists that is.
 */
#include "update/ModuleTarget.h"

#include "data/TDeviceDescriptor.h"
#include "data/TMsDevice.h"

namespace qyl::update {

bool IsBootLoaderOf(const TBootIdentity& identity, const TMsDevice& family) {
  return identity.Model == family.Model() && identity.Client == kModuleClient;
}

bool SelectModuleTarget(TMsDevice& family, TMsDevice& loaders, bool& bootMode) {
  // Set even when the search below fails: no instance and no matching loader give bootMode true
  // with the result false.
  bootMode = family.GetDeviceCount() == 0;
  if (!bootMode) {
    family.SetSelectedDevice(0);
    return true;
  }
  for (int i = 0; i < loaders.GetDeviceCount(); ++i) {
    if (IsBootLoaderOf(loaders.GetDeviceDescriptor(i)->BootIdentity, family)) {
      loaders.SetSelectedDevice(i);
      return true;
    }
  }
  return false;
}

}  // namespace qyl::update
