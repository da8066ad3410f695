// Numbers of the texts the data module shows.
#pragma once

// Gives names to the numbers under which the data module's texts are looked up. The values are
// written out because they are keys: adding or moving an entry must not renumber the others. They
// are neither consecutive nor sorted, so a new entry needs its own explicit number, and code must
// not loop over a range.
enum TDataModuleText : int {
  txCannotConnect = 45,
  txNoDevice = 46,
  txSystemCaption = 47,
  txDataLoadError = 48,
  txWaitBoxCaption = 220,
  txConnectingWait = 221,
  txLoadingData = 222,
  txCommunicationError = 225,
  txErrorCode = 226,
  txSystemDisconnected = 227,
  txStatusAgenda = 340,
  txStatusSoundAlarm = 341,
  txStatusSensorsInAlarm = 342,
  txStatusDevicesNotWorking = 343,
  txStatusEmergency = 344,
  txStatusUnpoweredSockets = 345,
  txStatusManualOutputs = 346,
  txStatusLockedPrograms = 347,
  txStatusPumpsActive = 448,
  txStatusEthernetModule = 500,
  txStatusPumpsInEmergency = 569,
  txStatusSmsModule = 585,
  txStatusXYProgram = 650,
  txCompatibilityCaption = 230,
  txCompatibilityUnknown = 231,
  txProgramTooOld = 232,
  txProgramUpdateRecommended = 233,
  txPowerUnitLabel = 223,
  txSensorLabel = 224,
  txPumpModuleLabel = 449,
  txLightDimmerLabel = 832,
  txPumpDimmerLabel = 870,
};

// The caption of the program's own messages; not translated.
inline constexpr char kApplicationTitle[] = "Pellumar Quorin";
