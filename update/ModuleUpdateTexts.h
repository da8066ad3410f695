// Numbers of the texts the module updates show.
#pragma once

// Gives the text numbers of the Ethernet and SMS module updates as an unscoped enum, so that they
// pass without a cast to functions taking an int, such as qyl::Text and ComposedText.
enum TModuleUpdateText : int {
  txFileSystemCaption = 546,
  txEthernetPackageMissing = 599,
  txEthernetPackageUnreadable = 600,
  txEthernetProgrammingError = 601,
  txEthernetFirmwareInvalid = 603,
  txFileSystemWriteError = 604,
  txEthernetNotAdopted = 605,
  txFileSystemImageInvalid = 606,
  txEthernetUpdated = 616,
  txSmsPackageMissing = 701,
  txSmsPackageUnreadable = 702,
  txSmsInvalidMarkerFailed = 703,
  txSmsProgrammingError = 704,
  txSmsUpdated = 705,
  txSmsFirmwareInvalid = 706,
  txSmsNotAdopted = 707,
  txSmsMemoryImageInvalid = 708,
  txSmsMemoryWriteError = 709,
  txSmsValidMarkerFailed = 710,
};
