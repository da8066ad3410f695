// Connecting to the controller system and closing it, the compatibility check and the languages
// the main unit holds.
#include <QTimer>
#include <array>
#include <utility>

#include "datamodule/ControllerCompatibility.h"
#include "datamodule/DataModuleTexts.h"
#include "datamodule/ItemCatalogue.h"
#include "bus/QylBusWire.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "data/TQylDataList.h"
#include "translator/TTranslator.h"
#include "clock/Clock.h"
#include "codepage/CodePage.h"
#include "connection/BusWork.h"
#include "connection/TQylMsConnection.h"
#include "prompt/PromptService.h"

namespace {

constexpr int kAnswerTimeoutMs = 500;
constexpr int kAbortAnswerTimeoutMs = 1;  // every call still under way fails at once
constexpr int kIdleRetryMs = 100;          // looks again for an idle moment while a prompt is open
constexpr int kSilentJoinTimeoutMs = 5000;
constexpr uint8_t kInteractive = 2;
constexpr uint8_t kSilent = 3;
constexpr uint8_t kCompatibilityCommand = 3;
constexpr std::array<uint8_t, 2> kCompatibilityRequest{254, 1};
constexpr uint32_t kItemAbsent = beRequestRefused;  // the main unit keeps no compatibility table
constexpr int kLanguageArea = 5;                    // raw area of the language names and texts
constexpr int kLanguageNameRoom = 256;              // a name and its terminating zero
constexpr int kEndOfLanguages = 0xFFFF;
constexpr int kSmsPointersPosition = 5;             // read only when a configuration is saved
constexpr int kOldMainUnitVersion = 218;            // below it the main unit's data are not read
constexpr int kResettableStateLimit = 111;
constexpr int kUserOwnedState = 65;
constexpr int kSlowClockSyncMs = 20000;
constexpr int kFastClockSyncMs = 3000;

// Versions of the SMS module whose data are not read.
bool IsOldSmsModule(int version) { return version < 258 || version == 262; }

// The errors of a failed bus access, which the link lost or a device that stopped answering
// cause; the data model's other errors (a damaged configuration file, a value an item cannot
// hold, an item a device lacks) leave the link alone.
bool IsBusAccessFailure(TMsComponentErrorCode code) {
  return code == ceUploadFailed || code == ceDeviceUnreachable || code == ceAutodetectFailed ||
         code == ceWriteFailed || code == ceAddressNotFound;
}

// A failed connection's message would stand over a wait box that no longer waits for anything,
// so the box goes first.
void CloseWaitBox(TDataModuleDialogs& dialogs, bool& shown) {
  if (shown) dialogs.CloseWaitBox();
  shown = false;
}

// A 16-bit value in the given byte order.
int Word(const uint8_t* bytes, bool bigEndian) {
  return bigEndian ? bytes[0] << 8 | bytes[1] : bytes[1] << 8 | bytes[0];
}

}  // namespace

bool TNauriDataModule::Connect(uint8_t mode) {
  if (busy_ || fileOperation_) return false;
  dialogs_.SetBusyCursor(true);
  Disconnect();
  busy_ = true;
  if (mode == kInteractive) {
    dialogs_.ShowWaitBox(Translator->GetString(txWaitBoxCaption), Translator->GetString(txConnectingWait));
    waitBoxShown_ = true;
    qyl::connection::ProcessBusWorkEvents();
  }
  QylMsConnection->SetAnswerTimeout(mode == kSilent ? kSilentJoinTimeoutMs : kAnswerTimeoutMs);
  QylMsConnection->BusAccessEnabled = true;
  QylDataList->ErrorsEnabled = true;
  SensorCycleDone = LightDimmerCycleDone = PumpDimmerCycleDone = false;
  SmsDataLoaded = false;

  if (!QylMsConnection->ConnectToBus()) {
    QylMsConnection->SetAnswerTimeout(kAnswerTimeoutMs);
    dialogs_.SetBusyCursor(false);
    CloseWaitBox(dialogs_, waitBoxShown_);
    ShowConnectFailure();
    return EndConnect(false);
  }
  QylMsConnection->SetAnswerTimeout(kAnswerTimeoutMs);
  ConnectTick = static_cast<int64_t>(qyl::CurrentClock().TickMs());
  if (QylMsConnection->GetDeviceCount() == 0) {
    dialogs_.SetBusyCursor(false);
    CloseWaitBox(dialogs_, waitBoxShown_);
    ShowError(txNoDevice, txSystemCaption);
    return EndConnect(false);
  }
  QylDataList->SetNeverSaved(true);
  ControllerLanguages.clear();
  if (waitBoxShown_) {
    dialogs_.SetWaitText(Translator->GetString(txLoadingData));
    qyl::connection::ProcessBusWorkEvents();
  }
  try {
    return ReadDeviceData(mode);
  } catch (const std::exception& error) {
    CloseWaitBox(dialogs_, waitBoxShown_);
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error,
                              Translator->GetString(txDataLoadError) + "\n" + QString::fromStdString(error.what()),
                              Translator->GetString(txSystemCaption));
    busy_ = false;
    Disconnect();
    dialogs_.SetBusyCursor(false);
    return EndConnect(false);
  }
}

// Adopts every device type's instances and, in modes 2 and 3, reads their data. Without its main
// unit the system cannot stand, so while the main unit waits in its boot loader the devices are
// only adopted, as File > Update system wants them, and nothing is read.
bool TNauriDataModule::ReadDeviceData(uint8_t mode) {
  const bool read = (mode == kInteractive || mode == kSilent) && !FindControllerBootLoader();
  const auto connect = [read](TMsDevice* device) { return device->Connect() && read; };
  if (connect(Ciabatta)) {
    Ciabatta->InitData();
    ResetProgramOutputStates();
  }
  for (TMsDevice* device : {Sensore, ModuloEthernet, Pompa, DimmerLuce, DimmerPompe}) {
    if (!connect(device)) continue;
    device->InitData();
    if (device == ModuloEthernet) ReadMailTexts();
  }
  if (connect(ModuloSMS)) {
    // Only a marker that was read and is not the valid one is replaced.
    if (ReadSmsMemoryMarker() == false) WriteSmsMemoryMarker(true);
    ReadSmsModules();
  }

  if (Master->Connect()) {
    if (!CheckControllerCompatibility()) {
      if (!CommunicationAborted) {
        busy_ = false;
        Disconnect();
      }
      dialogs_.SetBusyCursor(false);
      return EndConnect(false);
    }
    SetDeviceEchoOff(Master);
    const TDeviceProperties* main = Master->GetDeviceInstance(0);
    if (read && main->VersionHi == 0 && main->VersionLo < kOldMainUnitVersion) {
      dialogs_.SetBusyCursor(false);
      return EndConnect(true);
    }
    if (read) {
      Master->InitData();
      ConnectTick = TickNow = static_cast<int64_t>(qyl::CurrentClock().TickMs());
      ReadControllerLanguages();
      ReadControllerClock();
      BuildLiveStateTables();
    }
    // Systems with outputs, controlled sensors or pumps keep the clock's refresh slower.
    ClockSyncPeriod = HasPowerUnits() || HasControlledSensor() || HasPumpModules() ? kSlowClockSyncMs : kFastClockSyncMs;
  }
  UpdateUtcOffsetTable();
  dialogs_.SetBusyCursor(false);
  SetRefreshMode(2);
  return EndConnect(IsConnected() && !CommunicationAborted);
}

// Every SMS module's data but the memory pointers, unless its firmware is too old for them.
void TNauriDataModule::ReadSmsModules() {
  for (int i = 0; i < ModuloSMS->GetDeviceCount(); ++i) {
    ModuloSMS->SetSelectedDevice(i);
    const TDeviceProperties* module = ModuloSMS->GetDeviceInstance(i);
    if (IsOldSmsModule(module->VersionHi * 256 + module->VersionLo)) {
      OldSmsModule = true;
      continue;
    }
    for (int k = 0; k < ModuloSMS->GetDataCount(); ++k) {
      TMsBaseData* item = ModuloSMS->GetData(k);
      if (k != kSmsPointersPosition && !item->Volatile) item->LoadAllData();
    }
  }
}

void TNauriDataModule::ReadMailTexts() {
  for (size_t field = 0; field < MailTexts.size(); ++field) MailTexts[field] = ReadMailText(static_cast<int>(field));
}

bool TNauriDataModule::ControllerInBootLoader() {
  // The hardware code of a main unit without an instance comes from its boot loader's identity.
  return Master->GetDeviceCount() == 0 && GetMasterHardwareCode() >= 0;
}

// A running main unit is on the bus list; only without one are the boot loaders adopted, which
// asks each for the identity of its firmware.
bool TNauriDataModule::FindControllerBootLoader() {
  return !Master->IsOnBusList() && BootLoaders->Connect() && ControllerInBootLoader();
}

bool TNauriDataModule::EndConnect(bool result) {
  CloseWaitBox(dialogs_, waitBoxShown_);
  busy_ = false;
  return result;
}

void TNauriDataModule::Disconnect() {
  if (busy_ || fileOperation_) return;
  busy_ = true;
  ++connectionGeneration_;
  HandBackProgramState();
  QylMsConnection->DisconnectFromBus();
  // Boot loaders found during this connection go too: their bus indexes end with it.
  for (TMsDevice* device :
       {Ciabatta, Sensore, Master, Pompa, ModuloSMS, DimmerLuce, DimmerPompe, ModuloEthernet, BootLoaders}) {
    device->Disconnect();
  }
  ControllerLanguages.clear();
  FreeLiveStateTables();
  SetRefreshMode(0);
  ResetSelections();
  QylDataList->ErrorsEnabled = false;
  busy_ = false;
}

void TNauriDataModule::ResetSelections() {
  PowerUnitSelected = false;
  SelectedPowerUnitAddress = -1;
  SelectedOutput = 0;
  SelectedSensorType = 255;
  SelectedSensor = -1;
  PumpModuleSelected = false;
  SelectedPumpModuleAddress = -1;
  SelectedPump = 0;
  SelectedPumpModule = -1;
  LightDimmerSelected = false;
  SelectedLightDimmerAddress = -1;
  SelectedLight = 0;
  SelectedLightDimmer = -1;
  PumpDimmerSelected = false;
  SelectedPumpDimmerAddress = -1;
  SelectedDimmedPump = 0;
  SelectedPumpDimmer = -1;
}

bool TNauriDataModule::IsConnected() {
  return QylMsConnection->GetBusConnected() && Master->GetDeviceCount() > 0 && !CommunicationAborted;
}

void TNauriDataModule::ShowError(int text, int caption) {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Translator->GetString(text), Translator->GetString(caption));
}

// A port that cannot be opened gets its likely causes after the general message.
void TNauriDataModule::ShowConnectFailure() {
  QString text = Translator->GetString(txCannotConnect);
  if (QylMsConnection->GetConnectError() == bePortOpenFailed) text += "\n" + Translator->GetString(txPortNotOpened);
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, text, Translator->GetString(txSystemCaption));
}

bool TNauriDataModule::CheckControllerCompatibility() {
  if (!IsConnected() || CommunicationAborted) return false;
  uint32_t mostSignificant = 0, leastSignificant = 0;
  GetProgramFileVersion(mostSignificant, leastSignificant);
  Master->SetSelectedDevice(0);
  if (Master->GetDeviceInstance(0)->Client != kProductClient) return RefuseCompatibility(txNoDevice, false);

  // Room for the longest answer a frame carries: a shorter one would cut the table.
  std::array<uint8_t, qyl::wire::kAnswerFrameCapacity> answer{};
  std::copy(kCompatibilityRequest.begin(), kCompatibilityRequest.end(), answer.begin());
  int length = static_cast<int>(kCompatibilityRequest.size());
  if (!Master->SendCommand(kCompatibilityCommand, answer.data(), length, static_cast<int>(answer.size()))) {
    if (QylMsConnection->GetLastError() == kItemAbsent) return true;
    return RefuseCompatibility(txCompatibilityUnknown, false);
  }
  switch (CheckCompatibilityTable(std::span(answer.data(), static_cast<size_t>(length)), mostSignificant >> 16,
                                  mostSignificant & 0xFFFF)) {
    case TCompatibility::RequiredNewer: return RefuseCompatibility(txProgramTooOld, false);
    case TCompatibility::RecommendedNewer: return RefuseCompatibility(txProgramUpdateRecommended, true);
    case TCompatibility::Compatible: break;
  }
  return true;
}

// The message of a failed check, shown while the refresh keeps the link busy. A refusal ends the
// connection, so its wait box goes first; after a warning the reading goes on under it.
bool TNauriDataModule::RefuseCompatibility(int text, bool warningOnly) {
  if (!warningOnly) CloseWaitBox(dialogs_, waitBoxShown_);
  SetRefreshMode(1);
  qyl::Prompt().ShowMessage(warningOnly ? qyl::PromptIcon::Warning : qyl::PromptIcon::Error, Translator->GetString(text),
                            Translator->GetString(txCompatibilityCaption));
  SetRefreshMode(0);
  return warningOnly;
}

void TNauriDataModule::ResetProgramOutputStates() {
  TMsBaseData* outputs = FindItem(*Ciabatta, "NUscite");
  TMsBaseData* requested = FindItem(*Ciabatta, "StatoUscite");
  TMsBaseData* live = FindItem(*Ciabatta, "StatoUsciteC");
  for (int i = 0; i < Ciabatta->GetDeviceCount(); ++i) {
    Ciabatta->SetSelectedDevice(i);
    const int count = ItemInt(outputs->GetValue());
    for (int output = 0; output < count; ++output) {
      const int state = ItemInt(live->GetVectorElement(output)) & kStateCode;
      if (state <= kResettableStateLimit && state != kUserOwnedState) requested->SetVectorElement(output, 0);
    }
  }
}

// Each PuntatoriLingue element until 0xFFFF names an entry of the language area: the start and
// end offsets of a name. Any failed read, or an entry whose name would not fit, empties the list.
void TNauriDataModule::ReadControllerLanguages() {
  ControllerLanguages.clear();
  if (!IsConnected()) return;
  TMsBaseData* pointers = FindItem(*Master, "PuntatoriLingue");
  Master->SetSelectedDevice(0);
  const int count = pointers->GetDetectedDimensionX();
  for (int i = 0; i < count; ++i) {
    const int entry = ItemInt(pointers->GetVectorElement(i));
    if (entry == kEndOfLanguages) return;
    Master->UpdateSelectedDevice();
    const bool bigEndian = Master->GetDeviceInstance(Master->SelectedDevice)->BigEndian;
    uint8_t range[4];
    QByteArray name;
    bool read = QylMsConnection->GetVector(Master, kLanguageArea, range, 4, entry, 4);
    const int start = read ? Word(range, bigEndian) : 0;
    const int length = read ? Word(range + 2, bigEndian) - start : 0;
    read = read && length >= 0 && length < kLanguageNameRoom;
    if (read && length > 0) {
      name.resize(length);
      read = QylMsConnection->GetVector(Master, kLanguageArea, reinterpret_cast<uint8_t*>(name.data()), length,
                                        start, length);
    }
    if (!read) {
      ControllerLanguages.clear();
      return;
    }
    ControllerLanguages.append(qyl::DecodeCodePage(QByteArray(name.constData()), QylDataList->CodePage()));
  }
}

void TNauriDataModule::AbortCommunication() {
  ++connectionGeneration_;
  QylDataList->ErrorsEnabled = false;
  QylMsConnection->BusAccessEnabled = false;
  QylMsConnection->SetAnswerTimeout(kAbortAnswerTimeoutMs);
  SetRefreshMode(0);
  RunWhenIdle(&TNauriDataModule::FinishAbort);
  dialogs_.SetBusyCursor(true);
  CommunicationAborted = true;
}

void TNauriDataModule::QylDataListError(TDataComponent* sender, TMsComponentErrorCode code, uint32_t busCode,
                                        uint8_t&) {
  if (!IsBusAccessFailure(code)) QylDataList->RaiseError(sender, code, busCode);
  AbortWithReport(Translator->GetString(txCommunicationError) + '\n' + Translator->GetString(txErrorCode) + ' ' +
                  QString::number(static_cast<int>(code)) + '.' + QString::number(static_cast<int32_t>(busCode)) +
                  '\n' + Translator->GetString(txSystemDisconnected));
}

// The report waits with the disconnect: the failing call may run inside another box's event loop
// (a refresh tick under an update's message), and the failed operation's own message comes first.
void TNauriDataModule::AbortWithReport(const QString& report) {
  abortReport_ = report;
  AbortCommunication();
}

void TNauriDataModule::FinishAbort() {
  if (!abortReport_.isEmpty()) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, std::exchange(abortReport_, QString()),
                              QString::fromLatin1(kApplicationTitle));
  }
  host_.DisconnectSystem();
  CommunicationAborted = false;
  QylMsConnection->SetAnswerTimeout(kAnswerTimeoutMs);
}

// Runs the work from the event loop once no prompt or modal dialog is open and no bus work lets
// events through, outside the call chain that asked for it.
void TNauriDataModule::RunWhenIdle(void (TNauriDataModule::*work)()) {
  QTimer::singleShot(0, this, [this, work] {
    if (qyl::OpenPromptCount() > 0 || fileOperation_ || qyl::connection::BusWorkUnderWay()) {
      QTimer::singleShot(kIdleRetryMs, this, [this, work] { RunWhenIdle(work); });
      return;
    }
    (this->*work)();
  });
}
