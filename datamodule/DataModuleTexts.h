// Numbers of the texts the data module shows.
#pragma once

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
  txCompatibilityCaption = 230,
  txCompatibilityUnknown = 231,
  txProgramTooOld = 232,
  txProgramUpdateRecommended = 233,
  txPowerUnitLabel = 223,
  txSensorLabel = 224,
  txPumpModuleLabel = 449,
  txLightDimmerLabel = 832,
  txPumpDimmerLabel = 870,
  txLoadCaption = 64,
  txSensorMappingCaption = 203,
  txPowerUnitMappingCaption = 208,
  txPowerUnitsUnmatched = 228,
  txSensorsUnmatched = 229,
  txEthernetCaption = 615,
  txEthernetUnmatched = 657,
  txPumpMappingCaption = 659,
  txPumpsUnmatched = 663,
  txNoCustomDataVersion = 664,
  txPumpCountDiffers = 665,
  txSmsUnmatched = 730,
  txSmsCaption = 731,
};

// The caption of the program's own messages; not translated.
inline constexpr char kApplicationTitle[] = "Pellumar Quorin";
