/*
 * Edits one dosing program, translating between the controls and the packed fields of its row. The
 * constructor sets defaults from the controller's clock, then ShowRow overwrites them if the row
 * is in use, and ComboTipoProgChange shows the panels for the chosen kind. One number, kRepeat,
 * carries the kind together with its interval or weekdays: ShowRow unpacks it and Ripetizione
 * builds it. Validate tests what the chosen kind needs, and Write computes the start day of a
 * weekly program itself.
 */
#include "forms/devices/TFormProgPompa.h"

#include <algorithm>

#include "data/TMsBaseData.h"
#include "datamodule/DateTime.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/PumpTables.h"
#include "forms/common/TimePicker.h"
#include "forms/devices/PumpPrograms.h"
#include "ui_TFormProgPompa.h"

using namespace qyl::devices;
using namespace qyl::forms;

namespace {

constexpr int kCaption = 433;
constexpr int kTextNoDose = 440;
constexpr int kTextStartPassed = 441;
constexpr int kTextNoWeekday = 442;
// The position in this list is used as the PumpProgramKind, so the order must follow that
// enumeration. The unit texts below follow IntervalUnit in the same way.
constexpr int kKindTexts[] = {437, 438, 439};
constexpr int kUnitTexts[] = {253, 252, 251};

const qyl::forms::TLanguageRow kTexts[] = {
    {"LabelProgTimer", 434}, {"LabelDosatura", 435}, {"LabelMl", 436},   {"CheckDosaturaDiluita", 562},
    {"LabelTipoProg", 424},  {"LabelOra", 91},       {"LabelData", 90},  {"LabelRipetizione", 423},
    {"CheckLun", 121},       {"CheckMar", 122},      {"CheckMer", 123},  {"CheckGio", 124},
    {"CheckVen", 125},       {"CheckSab", 126},      {"CheckDom", 127},  {"ButtonOk", 183},
    {"ButtonAnnulla", 184},
};

// 0 Monday .. 6 Sunday.
int MondayFirstWeekday(TDateTime day) { return (DayOfWeek(day) + 5) % 7; }

}  // namespace

TFormProgPompa::TFormProgPompa(TNauriDataModule& dataModule, int pump, int row, QWidget* owner)
    : TProgramDialog(dataModule, owner), FPump(pump), FRow(row), ui_(std::make_unique<Ui::TFormProgPompa>()) {
  ui_->setupUi(this);
  SetTexts(kCaption, kTexts);
  PaintPanel(ui_->PanelProgPompa);
  for (int id : kKindTexts) ui_->ComboTipoProg->addItem(Text(id));
  for (int id : kUnitTexts) ui_->ComboScadenza->addItem(Text(id));
  for (QTimeEdit* picker : {ui_->TimeOra, ui_->TimeDiluizione}) picker->setDisplayFormat(HoursMinutesFormat());
  for (TNumericEditEx* edit : {ui_->EditMillilitri, ui_->EditScadenza}) {
    edit->Validation = false;
    edit->SetPrecision(1);
  }
  // Limit 1 is the upper bound and limit 2 the lower one. The upper bound depends on the unit and
  // is replaced whenever the unit changes.
  ui_->EditScadenza->SetLimit(1, IntervalLimit(iuHours));
  ui_->EditScadenza->SetLimit(2, 1);
  ui_->EditScadenza->SetInt(1);
  ui_->DatePicker->setDate(ToQDate(dataModule.GetControllerDate()));
  // Day and time start from the controller's clock, the same one StartsBeforeNow compares with.
  SetPickerSeconds(*ui_->TimeOra, ControllerSeconds());
  TMsBaseData* maxima = FindItem(*dataModule.Pompa, "MaxMillilitri");
  // A pump outside the table gets an upper limit of 0, and the table is not read with a bad index.
  const bool pumpListed = FPump >= 0 && FPump < maxima->GetDetectedDimensionX();
  ui_->EditMillilitri->SetLimit(1, pumpListed ? maxima->GetVectorElement(FPump) : 0);
  ui_->EditMillilitri->SetLimit(2, 1);
  ConnectButtons();
  connect(ui_->ComboTipoProg, &QComboBox::activated, this, &TFormProgPompa::ComboTipoProgChange);
  connect(ui_->ComboScadenza, &QComboBox::activated, this, &TFormProgPompa::ComboScadenzaChange);
  connect(ui_->CheckDosaturaDiluita, &QCheckBox::clicked, this, &TFormProgPompa::CheckDosaturaDiluitaClick);
  ShowRow();
  // Needed after ShowRow: setCurrentIndex does not emit activated, so the panels would not follow
  // the loaded kind.
  ComboTipoProgChange();
}

TFormProgPompa::~TFormProgPompa() = default;

TMsBaseData* TFormProgPompa::Programs() const { return FindItem(*DataModule().Pompa, "ProgrammiPompe"); }

// An existing row shows its program; a new one keeps the defaults: a single dose, no dilution.
void TFormProgPompa::ShowRow() {
  TMsBaseData* programs = Programs();
  const int pumps = ItemInt(FindItem(*DataModule().Pompa, "NumeroPompe")->GetValue());
  // The row must exist before its pump is read. A pump number at or above the pump count marks an
  // unused row, which leaves the defaults in place.
  if (FRow < 0 || FRow >= programs->GetDetectedDimensionX() ||
      programs->GetVectorField(FRow, PumpProgram::kPump) >= pumps)
    return;
  const auto field = [programs, this](int f) { return programs->GetVectorField(FRow, f); };
  const int ripetizione = static_cast<int>(field(PumpProgram::kRepeat));
  const PumpProgramKind kind = KindOf(ripetizione);
  ui_->ComboTipoProg->setCurrentIndex(kind);
  // A weekly program leaves the date picker on the controller's day, as its stored day is computed
  // and not chosen by the user.
  if (kind == pkWeekly) {
    const QList<QCheckBox*> days = {ui_->CheckLun, ui_->CheckMar, ui_->CheckMer, ui_->CheckGio,
                                    ui_->CheckVen, ui_->CheckSab, ui_->CheckDom};
    for (int day = 0; day < days.size(); ++day) days[day]->setChecked(ripetizione & (1 << day));
  } else {
    ui_->DatePicker->setDate(ToQDate(field(PumpProgram::kDay)));
  }
  if (kind == pkRepeating) {
    const Interval interval = IntervalOf(ripetizione & kIntervalMask);
    ui_->ComboScadenza->setCurrentIndex(interval.unit);
    // Set by hand because selecting the unit in code does not run ComboScadenzaChange.
    ui_->EditScadenza->SetLimit(1, IntervalLimit(interval.unit));
    ui_->EditScadenza->SetInt(interval.count);
  }
  // The row counts in units of 2 seconds. 08:05 is 29100 seconds, or 485 minutes; Write stores 485
  // * 30 = 14550, which doubles back to 29100 here.
  SetPickerSeconds(*ui_->TimeOra, static_cast<int>(field(PumpProgram::kSeconds)) * 2);
  ui_->EditMillilitri->SetInt(static_cast<int>(field(PumpProgram::kMillilitres)));
  const int dilution = static_cast<int>(field(PumpProgram::kDilutionMinutes));
  ui_->CheckDosaturaDiluita->setChecked(dilution != 0);
  if (dilution != 0) SetPickerSeconds(*ui_->TimeDiluizione, dilution * 60);
  // setChecked does not emit clicked, so the time picker's enabled state is brought in line here.
  CheckDosaturaDiluitaClick();
}

void TFormProgPompa::ComboTipoProgChange() {
  const int kind = ui_->ComboTipoProg->currentIndex();
  ui_->PanelData->setVisible(kind != pkWeekly);
  ui_->PanelRipetizione->setVisible(kind == pkRepeating);
  ui_->PanelSettimanale->setVisible(kind == pkWeekly);
}

// The count keeps within what the unit allows.
void TFormProgPompa::ComboScadenzaChange() {
  // With nothing selected the position is -1, which is raised to 0 to stay a valid unit.
  const int limit = IntervalLimit(static_cast<IntervalUnit>(std::max(ui_->ComboScadenza->currentIndex(), 0)));
  TNumericEditEx& edit = *ui_->EditScadenza;
  edit.SetLimit(1, limit);
  if (edit.GetDouble() > limit) edit.SetInt(limit);
}

void TFormProgPompa::CheckDosaturaDiluitaClick() {
  ui_->TimeDiluizione->setEnabled(ui_->CheckDosaturaDiluita->isChecked());
}

int TFormProgPompa::WeekdayMask() const {
  const QCheckBox* days[] = {ui_->CheckLun, ui_->CheckMar, ui_->CheckMer, ui_->CheckGio,
                             ui_->CheckVen, ui_->CheckSab, ui_->CheckDom};
  // Bit 0 is Monday and bit 6 Sunday: Monday, Wednesday and Sunday give 1 + 4 + 64 = 69. ShowRow
  // tests the same bits, so both day lists must keep one order.
  int mask = 0;
  for (int day = 0; day < 7; ++day)
    if (days[day]->isChecked()) mask |= 1 << day;
  return mask;
}

int TFormProgPompa::TimeSeconds() const { return PickerSeconds(*ui_->TimeOra); }

int TFormProgPompa::ControllerSeconds() const { return MillisecondsOfDay(DataModule().GetControllerTime()) / 1000; }

bool TFormProgPompa::StartsBeforeNow() const {
  const QDate day = ui_->DatePicker->date();
  const QDate today = ToQDate(DataModule().GetControllerDate());
  // Strictly earlier: on the controller's own day, 36000 seconds against 36030 is past, while an
  // equal time still passes.
  return day < today || (day == today && TimeSeconds() < ControllerSeconds());
}

// The kind: 0, the hours between doses (within the interval field, so never weekly), or the
// weekly flag with the weekdays.
int TFormProgPompa::Ripetizione() const {
  switch (ui_->ComboTipoProg->currentIndex()) {
    case pkRepeating: {
      const auto unit = static_cast<IntervalUnit>(std::max(ui_->ComboScadenza->currentIndex(), 0));
      // Validate does not look at the interval, so it is bounded here: 0 becomes 1, and a count
      // above the unit's limit becomes that limit before it is turned into hours.
      const int count = std::clamp(ui_->EditScadenza->GetInt(), 1, IntervalLimit(unit));
      return IntervalHours({count, unit});
    }
    case pkWeekly: return kWeeklyFlag | WeekdayMask();
    default: return 0;
  }
}

int TFormProgPompa::Validate() {
  if (ui_->EditMillilitri->GetDouble() <= 0) return kTextNoDose;
  // A weekly program returns before the start test, because its day is worked out only in Write.
  if (ui_->ComboTipoProg->currentIndex() == pkWeekly) return WeekdayMask() == 0 ? kTextNoWeekday : 0;
  return StartsBeforeNow() ? kTextStartPassed : 0;
}

// Every field before NumeroPompa, which marks the row used; a weekly program's start day first.
void TFormProgPompa::Write() {
  TMsBaseData* programs = Programs();
  if (FRow < 0 || FRow >= programs->GetDetectedDimensionX()) return;
  const bool weekly = ui_->ComboTipoProg->currentIndex() == pkWeekly;
  if (weekly) {
    const TDateTime today = DataModule().GetControllerDate();
    // The weekday must use the numbering of the mask bits: DayOfWeek gives 1 for Sunday, and (1 +
    // 5) % 7 = 6 is Sunday's bit. The last argument tells whether today's dosing time has already
    // gone by, and the offset is added to today in days.
    const int offset =
        WeeklyStartOffset(MondayFirstWeekday(today), WeekdayMask(), TimeSeconds() < ControllerSeconds());
    programs->SetVectorField(FRow, PumpProgram::kDay, today + offset);
  }
  programs->SetVectorField(FRow, PumpProgram::kRepeat, Ripetizione());
  programs->SetVectorField(FRow, PumpProgram::kMillilitres, ui_->EditMillilitri->GetInt());
  // Whole minutes in units of 2 seconds.
  programs->SetVectorField(FRow, PumpProgram::kSeconds, TimeSeconds() / 60 * 30);
  if (!weekly) programs->SetVectorField(FRow, PumpProgram::kDay, FromQDate(ui_->DatePicker->date()));
  // Stored in minutes, so 01:30 becomes 5400 / 60 = 90. An unticked box is stored as 0, which
  // ShowRow reads as no dilution.
  const int dilution = ui_->CheckDosaturaDiluita->isChecked() ? PickerSeconds(*ui_->TimeDiluizione) / 60 : 0;
  programs->SetVectorField(FRow, PumpProgram::kDilutionMinutes, dilution);
  programs->SetVectorField(FRow, PumpProgram::kPump, FPump);
}
