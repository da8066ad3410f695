/*
 * Edits one reminder of the agenda, identified by its row. The constructor loads a used row or
 * presets the current date and time for a free one, Validate checks the entry against the
 * controller's clock, and Write stores it. A row is spread over two items, the schedule in Agenda
 * and the text in MessaggiAgendaStruct, linked by the same index. A raw day below 1 marks a free
 * row, and a repeat of 0 hours means the reminder does not recur.
 */
#include "forms/programs/TFormAgenda.h"

#include "clock/Clock.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/MainUnitTables.h"
#include "forms/common/TimePicker.h"
#include "forms/common/TransformationOff.h"
#include "forms/programs/AgendaRows.h"
#include "ui_TFormAgenda.h"

using namespace qyl::programs;

namespace {

constexpr int kCaption = 190;
constexpr int kTextInvalid = 195;
constexpr int kMinutesPerHour = 60;

const qyl::forms::TLanguageRow kTexts[] = {{"LabelDefMessaggio", 191}, {"LabelScadenza", 192},
                                           {"LabelPromemoria", 193},   {"CheckRipetizione", 194},
                                           {"ButtonOk", 183},          {"ButtonAnnulla", 184}};

}  // namespace

TFormAgenda::TFormAgenda(TNauriDataModule& dataModule, int row, QWidget* owner)
    : TProgramDialog(dataModule, owner), FRow(row), ui_(std::make_unique<Ui::TFormAgenda>()) {
  ui_->setupUi(this);
  SetTexts(kCaption, kTexts);
  PaintPanel(ui_->PanelAgenda);
  // The entries must follow the values of RepeatUnit, because the list index is set from the enum
  // and cast back to it in RepeatHours.
  for (const RepeatUnit unit : {ruHours, ruDays, ruMonths}) ui_->ComboScadenza->addItem(Text(RepeatUnitText(unit)));
  ui_->ComboScadenza->setCurrentIndex(ruHours);
  ui_->PickerTime->setDisplayFormat(qyl::forms::HoursMinutesFormat());
  ConnectButtons();
  connect(ui_->CheckRipetizione, &QCheckBox::clicked, this, &TFormAgenda::CheckRipetizioneClick);

  TLinearTransformation* days = dataModule.Transformations.TransformationData;
  // The day field is exchanged as a date both below and in Write, so the transformation is
  // switched on first.
  days->Enabled = true;
  TMsBaseData* agenda = FindItem(*dataModule.Master, "Agenda");
  int rawDay = 0;
  if (FRow >= 0 && FRow < agenda->GetDetectedDimensionX()) {
    // Suspended for this block only, since the test for a free row needs the stored number and not
    // a date. A row out of range keeps 0 and is treated as free.
    const qyl::forms::TransformationOff raw(days);
    rawDay = ItemInt(agenda->GetVectorField(FRow, AgendaReminder::kDay));
  }
  if (rawDay < 1) {
    const QDateTime now = qyl::CurrentClock().Now();
    ui_->PickerData->setDate(now.date());
    ui_->PickerTime->setTime(now.time());
  } else {
    ui_->PickerData->setDate(ToQDate(agenda->GetVectorField(FRow, AgendaReminder::kDay)));
    const int minute = ItemInt(agenda->GetVectorField(FRow, AgendaReminder::kMinute));
    // Minutes since midnight: 875 gives 14:35. The remainder by 24 keeps the hour valid for larger
    // values, so 1500 gives 01:00.
    ui_->PickerTime->setTime(QTime(minute / kMinutesPerHour % 24, minute % kMinutesPerHour));
    ui_->EditMessaggio->setText(
        FindItem(*dataModule.Master, "MessaggiAgendaStruct")->GetStringInStruct(AgendaMessage::kText, FRow, 0));
    const int repeat = ItemInt(agenda->GetVectorField(FRow, AgendaReminder::kRepeat));
    if (repeat > 0) {
      const RepeatInterval interval = SplitRepeat(repeat);
      ui_->CheckRipetizione->setChecked(true);
      ui_->ComboScadenza->setCurrentIndex(interval.unit);
      ui_->EditScadenza->setValue(interval.count);
    }
  }
  // Called by hand because setChecked emits no clicked signal; it also covers a new reminder,
  // whose repeat fields start disabled.
  CheckRipetizioneClick();
}

TFormAgenda::~TFormAgenda() = default;

void TFormAgenda::CheckRipetizioneClick() {
  const bool repeated = ui_->CheckRipetizione->isChecked();
  ui_->EditScadenza->setEnabled(repeated);
  ui_->ComboScadenza->setEnabled(repeated);
}

// Inverse of the split in the constructor: the count times the hours of the chosen unit, or 0 when
// the box is clear, whatever the disabled fields hold.
int TFormAgenda::RepeatHours() const {
  if (!ui_->CheckRipetizione->isChecked()) return 0;
  return ui_->EditScadenza->value() * RepeatUnitHours(static_cast<RepeatUnit>(ui_->ComboScadenza->currentIndex()));
}

// Returns 0 for a valid entry and otherwise the number of the error text, the same one for all
// three conditions.
int TFormAgenda::Validate() {
  TNauriDataModule& module = DataModule();
  const QTime time = ui_->PickerTime->time();
  // Seconds are taken as zero, so with the controller at 10:15:30 a start of 10:15 is refused and
  // 10:16 passes.
  const TDateTime start = FromQDate(ui_->PickerData->date()) + EncodeTime(time.hour(), time.minute(), 0, 0);
  const TDateTime controller = module.GetControllerDate() + module.GetControllerTime();
  const bool valid = !ui_->EditMessaggio->text().trimmed().isEmpty() && start >= controller &&
                     RepeatHours() <= kMaxRepeatHours;
  return valid ? 0 : kTextInvalid;
}

// The day goes last: it marks the row used.
void TFormAgenda::Write() {
  TNauriDataModule& module = DataModule();
  TMsBaseData* agenda = FindItem(*module.Master, "Agenda");
  // A row outside the detected size is dropped without writing anything.
  if (FRow < 0 || FRow >= agenda->GetDetectedDimensionX()) return;
  const QTime time = ui_->PickerTime->time();
  agenda->SetVectorField(FRow, AgendaReminder::kMinute, time.hour() * kMinutesPerHour + time.minute());
  FindItem(*module.Master, "MessaggiAgendaStruct")
      ->SetStringInStruct(ui_->EditMessaggio->text().trimmed(), AgendaMessage::kText, FRow, 0);
  // Written for a single reminder too, so that 0 replaces any interval left in the row.
  agenda->SetVectorField(FRow, AgendaReminder::kRepeat, RepeatHours());
  agenda->SetVectorField(FRow, AgendaReminder::kDay, FromQDate(ui_->PickerData->date()));
}
