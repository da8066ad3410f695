// The firmware update of a module family (dosing pumps, pump dimmers, density interfaces): one
// routine driven by each family's settings. Every connected device whose firmware is older than
// the image's version is updated and gets its configuration back; then every device of the family
// that waits in its boot loader is updated.
#pragma once

#include <QString>

#include <cstdint>

class TMsDevice;
class TNauriDataModule;
struct TBootIdentity;
struct TDeviceProperties;

namespace qyl::update {

enum class TModuleFamily { DosingPumps, PumpDimmers, DensityInterfaces };

struct TModuleFamilySettings {
  TMsDevice* TNauriDataModule::*Device;
  int HardwareCode;          // the only hardware code updated; -1 any
  bool ConfigurationSteps;   // the progress shows the loading and restoring steps
  uint8_t ProgressMode;      // TFormAggiorna::SetUpdateMode
  int AnswerTimeoutMs;
  int BootTimeMs;
  int Caption;
  int FileMissingText;
  int CannotOpenText;
  int FailureText;           // composed with the transfer's result
  int AllDoneText;
};

const TModuleFamilySettings& FamilySettings(TModuleFamily family);

// A connected device of the family older than the package version.
bool OutOfDate(const TModuleFamilySettings& settings, const TDeviceProperties& device, int version);
// A boot loader whose identity is that of the family's devices (their model, client 4).
bool FamilyBootLoader(const TModuleFamilySettings& settings, const TBootIdentity& identity, int model);

// Preconditions: none; a system not connected ends at once. The image file is a container of
// firmware text; it is deciphered and checked before any device hears of it.
void UpdateModuleFamily(TNauriDataModule& dataModule, TModuleFamily family, const QString& imageFile, int version);

}  // namespace qyl::update
