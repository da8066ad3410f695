// A module's configuration written back after a firmware update.
#pragma once

class TMsDevice;

namespace qyl::update {

// Writes every item a configuration load would write (the catalogue's items not marked as left
// out of loads) from memory back to the selected instance of device, in item order.
void RestoreModuleItems(TMsDevice& device);

}  // namespace qyl::update
