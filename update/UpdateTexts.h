// Numbers of the texts the update forms and routines show.
#pragma once

#include <QString>

// Names the numbers under which the update's windows and routines look up their texts through
// qyl::Text. The enum is unscoped with int as its base, so a name can be passed directly where an
// int is expected, such as the id of ComposedText or the caption of ShowError. Each value is
// written out and the numbering has gaps, so a new entry does not shift the others; changing a
// value makes its users ask for a different text.
enum TUpdateText : int {
  txUpdateControllerCaption = 17,
  txProgramLanguagesCaption = 19,
  txNoDeviceFound = 46,
  txConfirmCancel = 49,
  txConfirmCancelCaption = 50,
  txUpdateFileInvalid = 51,
  txNoLanguagesInPackage = 52,
  txTooManyLanguages = 53,
  txLanguageUpdateFailed = 54,
  txUpdateDone = 55,
  txLanguageInvalidationFailed = 56,
  txFirmwareInvalid = 58,
  txConsolidationError = 59,
  txCannotReconnect = 60,
  txFirmwareProgrammingError = 61,
  txCannotReachController = 62,
  txOk = 183,
  txCancel = 184,
  txSystemConnection = 220,
  txSelectLanguageCaption = 310,
  txSelectLanguageLabel = 311,
  txUpdateWait = 313,
  txStepLoading = 314,
  txStepFirmware = 315,
  txStepReconnect = 316,
  txStepDownloading = 317,
  txStepLanguages = 318,
  txStepSelecting = 319,
  txCounterOf = 320,
  txProgramLanguagesDialogCaption = 368,
  txProgramLanguagesLabel = 369,
  txNoUpdateFile = 370,
  txFirmwareDateOf = 371,
  txSelectFirmwareCaption = 372,
  txSelectFirmwareLabel = 373,
  txLatestVersion = 374,
  txPreviousVersion = 375,
  txOtherFiles = 376,
  txSearchingBootLoaders = 587,
  txControllerUpdateCaption = 588,
  txDosingPumpUpdateCaption = 589,
  txEthernetUpdateCaption = 590,
  txSmsUpdateCaption = 591,
  txStepWebFileSystem = 592,
  txDeviceNumber = 613,
  txGoOnWithoutBackup = 736,
  txChooseOneOrTwoLanguages = 784,
  txPumpDimmerUpdateCaption = 905,
};

namespace qyl::update {

// A composed text: text id with its "%s" replaced by the argument.
QString ComposedText(int id, const QString& argument);

}  // namespace qyl::update
