// The data list's configuration-file events bound to the module's handlers, the progress window of
// a load or a save, and the guard of operations that must run alone.
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/TNauriDataModule.h"

// Connects the data list, the devices and single tables of Master to the module's handlers, so
// that reading or writing a file calls back into this class. Each binding stores the plain this
// pointer, so the module must stay alive as long as these events can fire. The rest of the code
// drives the progress window, which may be absent, and a scope guard that marks a file operation
// as running from its construction to its destruction.
void TNauriDataModule::BindFileEvents() {
  TQylDataList& list = *QylDataList;
  list.OnWriteCustomListData = std::bind_front(&TNauriDataModule::QylDataListWriteCustomListData, this);
  list.OnReadCustomListData = std::bind_front(&TNauriDataModule::QylDataListReadCustomListData, this);
  list.OnLoadProgress = std::bind_front(&TNauriDataModule::QylDataListLoadProgress, this);

  Ciabatta->OnWriteCustomDeviceData = std::bind_front(&TNauriDataModule::CiabattaWriteCustomDeviceData, this);
  Pompa->OnWriteCustomDeviceData = std::bind_front(&TNauriDataModule::PompaWriteCustomDeviceData, this);
  Sensore->OnWriteCustomDeviceData = std::bind_front(&TNauriDataModule::SensoreWriteCustomDeviceData, this);
  ModuloEthernet->OnWriteCustomDeviceData = std::bind_front(&TNauriDataModule::ModuloEthernetWriteCustomDeviceData, this);
  ModuloSMS->OnWriteCustomDeviceData = std::bind_front(&TNauriDataModule::ModuloSMSWriteCustomDeviceData, this);
  Ciabatta->OnReadCustomDeviceData = std::bind_front(&TNauriDataModule::CiabattaReadCustomDeviceData, this);
  Pompa->OnReadCustomDeviceData = std::bind_front(&TNauriDataModule::PompaReadCustomDeviceData, this);
  ModuloEthernet->OnReadCustomDeviceData = std::bind_front(&TNauriDataModule::ModuloEthernetReadCustomDeviceData, this);
  // One handler serves all eight devices because IsCustomDataSound tells them apart by pointer; it
  // examines Ciabatta, Pompa and Sensore and accepts the others unchecked.
  for (TMsDevice* device : {Master, Ciabatta, Sensore, Pompa, ModuloSMS, DimmerLuce, ModuloEthernet, DimmerPompe})
    device->BeforeReadDeviceData = std::bind_front(&TNauriDataModule::CiabattaBeforeReadDeviceData, this);
  Ciabatta->OnCheckDeviceComposition = std::bind_front(&TNauriDataModule::CiabattaCheckDeviceComposition, this);
  Sensore->OnCheckDeviceComposition = std::bind_front(&TNauriDataModule::SensoreCheckDeviceComposition, this);
  Ciabatta->OnReadDeviceDataError = std::bind_front(&TNauriDataModule::CiabattaReadDeviceDataError, this);
  Pompa->OnReadDeviceDataError = std::bind_front(&TNauriDataModule::PompaReadDeviceDataError, this);
  Sensore->OnReadDeviceDataError = std::bind_front(&TNauriDataModule::SensoreReadDeviceDataError, this);
  ModuloEthernet->OnReadDeviceDataError = std::bind_front(&TNauriDataModule::ModuloEthernetReadDeviceDataError, this);
  ModuloSMS->OnReadDeviceDataError = std::bind_front(&TNauriDataModule::ModuloSMSReadDeviceDataError, this);

  // This table needs a handler in both directions, since its field order and field count can
  // differ between the file and the system.
  TMsBaseData* powerUnits = FindItem(*Master, "DefinizioneCiabatte");
  powerUnits->OnCustomUploadData = std::bind_front(&TNauriDataModule::DefinizioneCiabatteCustomUploadData, this);
  powerUnits->OnCustomDownloadData = std::bind_front(&TNauriDataModule::DefinizioneCiabatteCustomDownloadData, this);
  // These four tables get start values from FillMissingTable when the file has no data for them.
  FindItem(*Master, "TempoProgrammiComplessi")->OnMissingFileData =
      std::bind_front(&TNauriDataModule::TempoProgrammiComplessiMissingFileData, this);
  FindItem(*Master, "RelazioniProgrammiComplessi")->OnMissingFileData =
      std::bind_front(&TNauriDataModule::RelazioniProgrammiComplessiMissingFileData, this);
  FindItem(*Master, "UsciteProgrammiComplessi")->OnMissingFileData =
      std::bind_front(&TNauriDataModule::UsciteProgrammiComplessiMissingFileData, this);
  FindItem(*Master, "PompeProgrammiComplessi")->OnMissingFileData =
      std::bind_front(&TNauriDataModule::PompeProgrammiComplessiMissingFileData, this);
  FindItem(*Master, "UsciteManuale")->OnLoadChangedDataProperties =
      std::bind_front(&TNauriDataModule::UsciteManualeLoadChangedDataProperties, this);
}

void TNauriDataModule::OpenLoadProgress(uint8_t mode) {
  // The dialog service may return nothing; the load then runs without a window, which is why later
  // uses test FormCaricaDati first.
  FormCaricaDati = dialogs_.OpenLoadProgress();
  if (FormCaricaDati) FormCaricaDati->SetLoadMode(mode);
}

// Resetting an empty holder does nothing, so this may be called when no window was opened.
void TNauriDataModule::CloseLoadProgress() { FormCaricaDati.reset(); }

void TNauriDataModule::MarkLoadProgressRow(uint8_t row, bool ok) {
  if (!FormCaricaDati) return;
  // The step must be set before its result, because SetLoadStepResult takes no row of its own.
  FormCaricaDati->SetLoadStep(row);
  FormCaricaDati->SetLoadStepResult(ok ? 1 : 0);
}

TNauriDataModule::TFileOperation::TFileOperation(TNauriDataModule& module) : module_(module) {
  // This is a plain flag and not a counter, so guards must not be nested: the inner one would
  // clear it while the outer still runs. LoadConfigurationFile therefore asks
  // CanStartFileOperation before it creates one.
  module_.fileOperation_ = true;
  module_.dialogs_.SetBusyCursor(true);
}

TNauriDataModule::TFileOperation::~TFileOperation() {
  // Undoes the constructor in reverse order, on early returns and exceptions too.
  module_.dialogs_.SetBusyCursor(false);
  module_.fileOperation_ = false;
}
