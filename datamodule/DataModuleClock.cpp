// The controller's clock: the module's running copy, the read from the device that keeps the time
// with the black-out it may report, the broadcast write, and the Ethernet module's time-zone table.
#include "datamodule/ClockCommand.h"
#include "datamodule/DelayedWrite.h"
#include "datamodule/ItemCatalogue.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/TimeEncodings.h"
#include "datamodule/UtcOffsetTable.h"
#include "clock/Clock.h"
#include "connection/TQylMsConnection.h"
#include "datamodule/layouts/EthernetTables.h"
#include "timezone/TimeZone.h"

namespace {

constexpr int kClockAnswerRoom = 100;
constexpr uint32_t kBlackOutSettleMs = 3000;
constexpr int kRecentBlackOutSeconds = 60;
constexpr int kBlackOutState = 120;

}  // namespace

TDateTime TNauriDataModule::PcNow() const { return FromQDateTime(qyl::CurrentClock().Now()); }

// The controller's clock runs on without bus access: ClockBase is its value at the PC time
// PcClockBase, and the PC time passed since then is added. With a base of 10:00 taken at PC time
// 10:02, PC time 10:07 gives 10:05.
TDateTime TNauriDataModule::GetControllerDate() { return WholeDays(ClockBase + PcNow() - PcClockBase); }

TDateTime TNauriDataModule::GetControllerTime() { return TimeOfDay(ClockBase + PcNow() - PcClockBase); }

void TNauriDataModule::SetControllerDate(TDateTime date) {
  ClockBase = WholeDays(date) + TimeOfDay(ClockBase);
  WriteControllerClock(true);
  // The table's rows are worked out from the controller's date, so a new date may call for other
  // rows.
  UpdateUtcOffsetTable();
}

void TNauriDataModule::SetControllerTime(TDateTime time) {
  ClockBase = WholeDays(ClockBase) + TimeOfDay(time);
  WriteControllerClock(true);
}

// The power unit whose address DispositivoTimer holds, else the main unit.
TMsDevice* TNauriDataModule::SelectTimerDevice() {
  // A valid slave address without a matching power unit falls back to the first main unit; any
  // other address must belong to a main unit, or the result is null. The device returned is left
  // selected, ready for the caller's command.
  const int address = ItemInt(FindItem(*Master, "DispositivoTimer")->GetValue());
  if (IsValidSlaveAddress(address)) {
    if (Ciabatta->SelectIfValidAddress(address)) return Ciabatta;
    if (Master->GetDeviceCount() == 0) return nullptr;
    Master->SetSelectedDevice(0);
    return Master;
  }
  return Master->SelectIfValidAddress(address) ? Master : nullptr;
}

bool TNauriDataModule::ReadControllerClock() {
  if (!IsConnected()) return false;
  // Both bases move to the present before any bus work, ClockBase first because its getters still
  // need the old PcClockBase. If the read then fails, the running copy goes on without a jump.
  ClockBase = GetControllerDate() + GetControllerTime();
  PcClockBase = PcNow();
  LastClockRead = TickNow;
  TMsDevice* timer = SelectTimerDevice();
  if (!timer) return false;
  uint8_t answer[kClockAnswerRoom] = {0};
  int length = 1;
  if (!timer->SendCommand(kClockCommand, answer, length, kClockAnswerRoom)) return false;
  // After a black-out the answer's time is not decoded: the running copy is sent to the controller
  // instead.
  if (length > 0 && answer[0] & kClockBlackOut) {
    QylMsConnection->WaitDuringBusWork(kBlackOutSettleMs);
    MarkOutputsInBlackOut();
    WriteControllerClock(true);
    return true;
  }
  // Decoding starts from the running copy, so a date or time the answer leaves out keeps its
  // present value.
  const std::optional<TDateTime> clock = DecodeClockAnswer(std::span(answer, static_cast<size_t>(length)), ClockBase);
  if (!clock) return false;
  ClockBase = *clock;
  return true;
}

// After a black-out that ended less than a minute ago every output starts in the black-out state.
void TNauriDataModule::MarkOutputsInBlackOut() {
  TMsBaseData* counters = FindItem(*Master, "ContatoriBlackOut");
  if (!counters->GetDefined() || !FindItem(*Master, "ProgrammiBlackOut")->GetDefined()) return;
  counters->LoadAllData();
  // The tick has to be taken before the elapsed time is asked for, since that adds the ticks since
  // this one to the loaded counter.
  BlackOutBaseTick = TickNow;
  if (GetBlackOutElapsedSeconds() >= kRecentBlackOutSeconds) return;
  TMsBaseData* outputs = FindItem(*Ciabatta, "NUscite");
  TMsBaseData* states = FindItem(*Ciabatta, "StatoUscite");
  for (int i = 0; i < Ciabatta->GetDeviceCount(); ++i) {
    if (!IsValidSlaveAddress(Ciabatta->GetDeviceInstance(i)->Address)) continue;
    Ciabatta->SetSelectedDevice(i);
    const int count = ItemInt(outputs->GetValue());
    for (int output = 0; output < count; ++output) states->SetVectorElement(output, kBlackOutState);
  }
}

int TNauriDataModule::GetBlackOutElapsedSeconds() {
  const auto counted = static_cast<int64_t>(FindItem(*Master, "ContatoriBlackOut")->GetVectorElement(0));
  // A counter of 40 and 25000 ms since the base tick give 65 seconds.
  return static_cast<int>(counted + static_cast<int64_t>((TickNow - BlackOutBaseTick) / 1000));
}

void TNauriDataModule::WriteControllerClock(bool set) {
  if (!IsConnected()) return;
  std::array<uint8_t, 7> command = EncodeClockWrite(ClockBase, set);
  PcClockBase = PcNow();
  int length = static_cast<int>(command.size());
  // Broadcast mode is switched on for this one command and off right after, so that it does not
  // carry over to later commands.
  QylMsConnection->SetBroadCastMode(true);
  QylMsConnection->SendCommand(Master, kClockCommand, command.data(), &length, 0);
  QylMsConnection->SetBroadCastMode(false);
}

void TNauriDataModule::UpdateUtcOffsetTable() {
  if (!HasEthernetModule()) return;
  TMsBaseData* table = FindItem(*ModuloEthernet, "UtcTimeOffsetTable");
  if (!table->GetDefined()) return;
  const int count = table->GetDetectedDimensionX();
  const std::vector<UtcOffsetRow> rows = UtcOffsetRows(qyl::LocalTimeZone(), GetControllerDate(), count);
  if (rows.empty()) return;
  bool current = true;
  for (size_t i = 0; i < rows.size() && current; ++i) {
    const int row = static_cast<int>(i);
    current = ItemInt(table->GetVectorField(row, UtcOffset::kOffset)) == rows[i].offset &&
              static_cast<uint32_t>(table->GetVectorField(row, UtcOffset::kStartingTime)) == rows[i].startingTime;
  }
  // One differing offset or starting time is enough to rewrite every row; a table that already
  // matches is left unwritten.
  if (current) return;
  DelayedWrite delayed(*table);
  for (size_t i = 0; i < rows.size(); ++i) {
    table->SetVectorField(static_cast<int>(i), UtcOffset::kOffset, rows[i].offset);
    table->SetVectorField(static_cast<int>(i), UtcOffset::kStartingTime, rows[i].startingTime);
  }
}
