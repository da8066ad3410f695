// The device a module update works on: the family's first instance, or else the first boot
// loader whose boot identity names the family.
#pragma once

class TMsDevice;
struct TBootIdentity;

namespace qyl::update {

// The client code the data module gives the module families.
inline constexpr int kModuleClient = 4;

// True when a boot loader's identity names the family's model with the modules' client code.
bool IsBootLoaderOf(const TBootIdentity& identity, const TMsDevice& family);

// Selects instance 0 of family (bootMode false) or the first matching instance of loaders (bootMode
// true); false when there is neither.
bool SelectModuleTarget(TMsDevice& family, TMsDevice& loaders, bool& bootMode);

}  // namespace qyl::update
