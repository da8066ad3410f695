// The refresh tick: with the clock resynchronised, one device of each kind polled in turn, the
// programs evaluated and the output states written, the Ethernet and SMS modules' status polled
// every tenth tick, and the status reported to the main window. Everything runs on the GUI thread.
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "datamodule/DataModuleTexts.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/LoadProgressView.h"
#include "datamodule/TNauriDataModule.h"
#include "clock/Clock.h"
#include "connection/BusWork.h"
#include "connection/TQylMsConnection.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "translator/TTranslator.h"

namespace {

constexpr int kTickAnswerTimeoutMs = 50;
constexpr int64_t kSecondSlotMs = 1000;
constexpr int kStatusPollTicks = 10;  // a status poll every tenth tick, the first at once
constexpr uint8_t kSmsStatusCode = 16;
constexpr uint8_t kSmsStatusOn = 1;
constexpr int kSmsPointersPosition = 5;
constexpr int kSmsBusyFlag = 0x01;
constexpr uint8_t kSmsDataLoadStep = 6;  // the progress window's row of the SMS module's data

// The tick's answer timeout, and the old one again on every way out unless an abort took the
// connection over meanwhile.
class TickAnswerTimeout {
 public:
  TickAnswerTimeout(TQylMsConnection& connection, const bool& aborted)
      : connection_(connection), aborted_(aborted), saved_(connection.AnswerTimeout()) {
    connection_.SetAnswerTimeout(kTickAnswerTimeoutMs);
  }
  ~TickAnswerTimeout() {
    if (!aborted_) connection_.SetAnswerTimeout(saved_);
  }
  TickAnswerTimeout(const TickAnswerTimeout&) = delete;
  TickAnswerTimeout& operator=(const TickAnswerTimeout&) = delete;

 private:
  TQylMsConnection& connection_;
  const bool& aborted_;
  const int saved_;
};

class TickRunning {
 public:
  explicit TickRunning(bool& flag) : flag_(flag) { flag_ = true; }
  ~TickRunning() { flag_ = false; }
  TickRunning(const TickRunning&) = delete;
  TickRunning& operator=(const TickRunning&) = delete;

 private:
  bool& flag_;
};

// The next round-robin position and the one to poll now, for a table of `count` entries.
int TakePosition(int& index, int count) {
  const int position = index % count;
  index = (position + 1) % count;
  return position;
}

}  // namespace

void TNauriDataModule::TimerRefreshTimer() {
  // A tick that falls due while bus work lets events through (this tick's own SMS step among
  // them) returns at once: it would talk in the middle of that work.
  if (qyl::connection::BusWorkUnderWay() || ticking_ || RefreshMode == 0 || !IsConnected()) return;
  if (RefreshMode == 1) {
    FindItem(*Master, "TempoScroll")->LoadAllData();
    return;
  }
  TickRunning running(ticking_);
  TickNow = static_cast<int64_t>(qyl::CurrentClock().TickMs());
  TickAnswerTimeout timeout(*QylMsConnection, CommunicationAborted);
  if (!ResynchroniseClock()) {
    ReportLostLink();
    return;
  }
  SaveSelections();
  QylDataList->ErrorsEnabled = false;  // a failed poll shows as missing live data
  ProgramLockedNow = false;
  const bool secondTick = LastSecondTick + kSecondSlotMs < TickNow;
  if (secondTick) LastSecondTick = TickNow;

  PollSensors(secondTick);
  if (secondTick) {
    PollPumpModule();
    PollLightDimmer();
    PollPumpDimmer();
  }
  EvaluatePrograms();
  PollPowerUnit();
  PollEthernetStatus();
  if (!PollSmsStatus()) return;  // the connection ended while messages went through
  host_.RefreshStatus(GetStatusFlags(), ProgramLockedNow);
  QylDataList->ErrorsEnabled = true;
  RestoreSelections();
}

bool TNauriDataModule::ResynchroniseClock() {
  if (LastClockRead + ClockSyncPeriod >= TickNow) return true;
  if (!ReadControllerClock()) return false;
  WriteControllerClock(false);
  return true;
}

// The timer device did not answer: the link is lost. No tick follows this one.
void TNauriDataModule::ReportLostLink() {
  AbortWithReport(Translator->GetString(txCommunicationError) + QStringLiteral("(QN)\n") +
                  Translator->GetString(txSystemDisconnected));
}

// Each ordinary tick polls the next analog sensor with a valid address; each second tick polls
// every digital one. The round wraps on an ordinary tick once every sensor had its turn.
void TNauriDataModule::PollSensors(bool secondTick) {
  const int rows = FindItem(*Master, "DefinizioneSensori")->GetDetectedDimensionX();
  if (Sensore->GetDeviceCount() == 0 || rows <= 0) return;
  for (int i = 0; i < rows; ++i) {
    SelectSensor(TakePosition(SensorPollIndex, rows));
    if (!secondTick && SensorPollIndex < SelectedSensor) SensorCycleDone = true;
    if (!IsValidSlaveAddress(SelectedSensorAddress) || IsDigitalSensorSelected() != secondTick) continue;
    PollSelectedSensor();
    const TSensorLive& live = SensorLive[static_cast<size_t>(SelectedSensor)];
    host_.ShowSensorValue(live.Value, live.Alarm, HasLockedSensorProgram(SelectedSensor));
    if (!secondTick) return;
  }
}

void TNauriDataModule::PollPumpModule() {
  if (Pompa->GetDeviceCount() == 0 || !FindItem(*Master, "DefinizionePompe")->GetDefined() || PumpModuleLive.empty()) {
    return;
  }
  SelectPumpModule(TakePosition(PumpModulePollIndex, PumpModuleLiveCount()));
  if (!IsValidSlaveAddress(SelectedPumpModuleAddress)) return;
  PollSelectedPumpModule();
  const TPumpModuleLive& live = PumpModuleLive[static_cast<size_t>(SelectedPumpModule)];
  host_.ShowPumpStates(live.States.data(), live.PumpCount);
}

void TNauriDataModule::PollLightDimmer() {
  if (DimmerLuce->GetDeviceCount() == 0 || !FindItem(*Master, "DefinizioneDimmerLuce")->GetDefined() ||
      LightDimmerLive.empty()) {
    return;
  }
  SelectLightDimmer(TakePosition(LightDimmerPollIndex, LightDimmerLiveCount()));
  if (IsValidSlaveAddress(SelectedLightDimmerAddress)) {
    PollSelectedLightDimmer();
    const TLightDimmerLive& live = LightDimmerLive[static_cast<size_t>(SelectedLightDimmer)];
    host_.ShowLightDimmerStates(live.Flags.data(), live.Levels.data(), live.LightCount, live.MoonCount);
  }
  if (LightDimmerPollIndex < SelectedLightDimmer) LightDimmerCycleDone = true;
}

void TNauriDataModule::PollPumpDimmer() {
  if (DimmerPompe->GetDeviceCount() == 0 || !FindItem(*Master, "DefinizioneDimmerPompe")->GetDefined() ||
      PumpDimmerLive.empty()) {
    return;
  }
  SelectPumpDimmer(TakePosition(PumpDimmerPollIndex, PumpDimmerLiveCount()));
  if (IsValidSlaveAddress(SelectedPumpDimmerAddress)) {
    PollSelectedPumpDimmer();
    const TPumpDimmerLive& live = PumpDimmerLive[static_cast<size_t>(SelectedPumpDimmer)];
    host_.ShowPumpDimmerStates(live.Flags.data(), live.Levels.data(), live.PumpCount);
  }
  if (PumpDimmerPollIndex < SelectedPumpDimmer) PumpDimmerCycleDone = true;
}

// The next power unit on the bus reads its output states back; a failed read closes its
// session mark.
void TNauriDataModule::PollPowerUnit() {
  const int rows = FindItem(*Master, "DefinizioneCiabatte")->GetDetectedDimensionX();
  if (Ciabatta->GetDeviceCount() == 0 || rows <= 0) return;
  bool found = false;
  for (int i = 0; i < rows && !found; ++i) {
    SelectPowerUnit(TakePosition(PowerUnitPollIndex, rows));
    found = PowerUnitSelected && IsValidSlaveAddress(SelectedPowerUnitAddress);
  }
  TPowerUnitLive* live = found ? FindPowerUnitLive(SelectedPowerUnit) : nullptr;
  if (!live) return;
  const int outputs = ItemInt(FindItem(*Ciabatta, "NUscite")->GetValue());
  for (int j = 0; j < MaxOutputs; ++j) live->OutputStates[static_cast<size_t>(j)] = j < outputs ? kStateNoData : -1;
  MarkSessionOpen(Ciabatta, true);
  TMsBaseData* states = FindItem(*Ciabatta, "StatoUsciteC");
  if (states->LoadCurrentDeviceData()) {
    const int read = std::min({outputs, MaxOutputs, states->GetDetectedDimensionX()});
    for (int j = 0; j < read; ++j) live->OutputStates[static_cast<size_t>(j)] = ItemInt(states->GetVectorElement(j));
  } else {
    MarkSessionOpen(Ciabatta, false);
  }
  host_.ShowOutputStates(live->OutputStates.data(), MaxOutputs);
}

void TNauriDataModule::PollEthernetStatus() {
  if (--EthernetPollCountdown > 0) return;
  EthernetPollCountdown = kStatusPollTicks;
  EthernetStatusFailed = false;
  TMsBaseData* definition = FindItem(*Master, "DefinizioneModuloEthernet");
  if (!definition->GetDefined()) return;
  const int address = ItemInt(definition->GetField(ModuleDefinition::kAddress));
  if (!IsValidSlaveAddress(address)) return;
  EthernetStatusFailed = !(ModuloEthernet->GetDeviceCount() > 0 && ModuloEthernet->SelectIfValidAddress(address) &&
                           FindItem(*ModuloEthernet, "Flags")->LoadCurrentDeviceData());
}

// While a configuration save waits, the module's string pointers are read once the module is
// ready; the data read for an earlier save are never taken for a later one.
bool TNauriDataModule::PollSmsStatus() {
  if (!HasSmsModule()) {
    SmsDataLoaded = true;
    return true;
  }
  if (--SmsPollCountdown > 0) return true;
  SmsPollCountdown = kStatusPollTicks;
  SmsStatusFailed = false;
  TMsBaseData* definition = FindItem(*Master, "DefinizioneModuloSMS");
  if (!definition->GetDefined()) return true;
  const int address = ItemInt(definition->GetField(ModuleDefinition::kAddress));
  if (!IsValidSlaveAddress(address)) return true;
  if (!ModuloSMS->SelectIfValidAddress(address)) {
    SmsStatusFailed = true;
    return true;
  }
  SendSmsStatusCommand(kSmsStatusOn, kSmsStatusCode);
  TMsBaseData* status = FindItem(*ModuloSMS, "StatoSMS");
  SmsStatusFailed = !status->LoadCurrentDeviceData();
  if (!host_.SaveWaitsForSmsData()) {
    SmsDataLoaded = false;
  } else if (!SmsDataLoaded) {
    if (FormCaricaDati) FormCaricaDati->SetLoadStep(kSmsDataLoadStep);
    const int generation = connectionGeneration_;
    qyl::connection::ProcessBusWorkEvents();
    if (generation != connectionGeneration_ || !IsConnected()) return false;
    ModuloSMS->SelectIfValidAddress(address);
    if (!SmsStatusFailed && (ItemInt(status->GetElementOfArrayInStruct(0, 0, 0, 0)) & kSmsBusyFlag) == 0) {
      TMsBaseData* pointers = ModuloSMS->GetData(kSmsPointersPosition);
      SmsDataLoaded = !pointers->GetDefined() || pointers->LoadAllData();
    }
  }
  host_.StepTestSms();
  return true;
}

void TNauriDataModule::SaveSelections() {
  SavedSelections = {SelectedPowerUnit,   SelectedSensor,      SelectedOutput,
                     SelectedPumpModule,  SelectedPump,        SelectedLightDimmer,
                     SelectedLight,       SelectedPumpDimmer,  SelectedDimmedPump};
}

// Every selection as it was before the tick, "none" (-1) included: a unit through its select
// operation, which makes its bus instance current again, an element as it stood.
void TNauriDataModule::RestoreSelections() {
  const auto restoreUnit = [](auto select, int saved, int& index, int& address, bool& selected) {
    select(saved);
    if (index == saved) return;
    index = saved;
    address = -1;
    selected = false;
  };
  const auto& s = SavedSelections;
  restoreUnit([this](int row) { SelectPowerUnit(row); }, s[0], SelectedPowerUnit, SelectedPowerUnitAddress,
              PowerUnitSelected);
  SelectSensor(s[1]);
  if (SelectedSensor != s[1]) {
    SelectedSensor = s[1];
    SelectedSensorAddress = SelectedSensorProbe = -1;
    SelectedSensorType = 255;
  }
  SelectedOutput = s[2];
  restoreUnit([this](int row) { SelectPumpModule(row); }, s[3], SelectedPumpModule, SelectedPumpModuleAddress,
              PumpModuleSelected);
  SelectedPump = s[4];
  restoreUnit([this](int row) { SelectLightDimmer(row); }, s[5], SelectedLightDimmer, SelectedLightDimmerAddress,
              LightDimmerSelected);
  SelectedLight = s[6];
  restoreUnit([this](int row) { SelectPumpDimmer(row); }, s[7], SelectedPumpDimmer, SelectedPumpDimmerAddress,
              PumpDimmerSelected);
  SelectedDimmedPump = s[8];
}
