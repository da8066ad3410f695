/*
 * Moves the periodic mail's subject and schedule between the data module and the controls.
 * FillSheet loads them under an updating guard, the handlers mark what the user changes, and the
 * store action writes the subject first and then the schedule. The repeat mode is the pivot: one
 * value says whether the mail is off, which entry of the list applies and, for chosen weekdays,
 * which days are set. ResetPeriodicMailColours ends both filling and a completed store, so a
 * yellow mark means an edit not yet stored.
 */
#include "forms/programs/TEthernetPeriodicMailSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/DelayedWrite.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/EthernetTables.h"
#include "forms/programs/EditorMarks.h"
#include "forms/programs/MailLines.h"
#include "forms/programs/PeriodicMail.h"
#include "prompt/PromptService.h"
#include "ui_TEthernetPeriodicMailSheet.h"

using namespace qyl::programs;
using qyl::forms::clWindow;
using qyl::forms::clYellow;

namespace {

constexpr int kPeriodicSubject = 8;
constexpr int kDailyItem = 1;
constexpr int kTextNoWeekday = 442;
constexpr int kCaptionPeriodicMail = 669;

}  // namespace

TEthernetPeriodicMailSheet::TEthernetPeriodicMailSheet(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TEthernetPeriodicMailSheet>()) {
  ui_->setupUi(this);
  // The position in this list is the bit number in the weekday mask, so reordering the boxes would
  // change the meaning of stored schedules.
  dayBoxes_ = {ui_->CheckLun, ui_->CheckMar, ui_->CheckMer, ui_->CheckGio, ui_->CheckVen, ui_->CheckSab, ui_->CheckDom};
  ui_->ButtonMemorizzaMailPeriodica->setDefaultAction(ui_->ActionMemorizzaMailPeriodica);
  connect(ui_->EditOggettoPeriodica, &QLineEdit::textEdited, this,
          [this] { PaintFace(*ui_->EditOggettoPeriodica, clYellow); });
  // Clicked, like activated below, is emitted for user actions and not for setChecked, which is
  // why FillSheet calls the handler itself.
  connect(ui_->CheckAbilitaMail, &QCheckBox::clicked, this, &TEthernetPeriodicMailSheet::CheckAbilitaMailClick);
  for (QCheckBox* box : dayBoxes_) connect(box, &QCheckBox::clicked, this, &TEthernetPeriodicMailSheet::CheckLunClick);
  // Unlike clicked, dateChanged and timeChanged also fire when FillSheet sets a new value, so
  // filling can turn the pickers yellow until the colours are reset.
  connect(ui_->DateMailPeriodica, &QDateEdit::dateChanged, this,
          [this] { DateMailPeriodicaChange(*ui_->DateMailPeriodica); });
  connect(ui_->TimeMailPeriodica, &QTimeEdit::timeChanged, this,
          [this] { DateMailPeriodicaChange(*ui_->TimeMailPeriodica); });
  connect(ui_->ComboMailPeriodica, &QComboBox::activated, this, &TEthernetPeriodicMailSheet::ComboMailPeriodicaChange);
  connect(ui_->ActionMemorizzaMailPeriodica, &QAction::triggered, this,
          &TEthernetPeriodicMailSheet::ActionMemorizzaMailPeriodicaExecute);
}

TEthernetPeriodicMailSheet::~TEthernetPeriodicMailSheet() = default;

TMsBaseData& TEthernetPeriodicMailSheet::PeriodicMailData() const {
  return *Item(DataModule().ModuloEthernet, "PeriodicMailData");
}

// Packs the ticked boxes into bits 0 to 6: Monday and Wednesday give 1 + 4 = 5, all seven days
// give 127, and none gives 0, which the store action refuses.
uint8_t TEthernetPeriodicMailSheet::WeekdayMask() const {
  uint8_t mask = 0;
  for (int day = 0; day < dayBoxes_.size(); ++day)
    if (dayBoxes_[day]->isChecked()) mask |= 1 << day;
  return mask;
}

void TEthernetPeriodicMailSheet::FillSheet() {
  {
    UpdatingGuard updating(*this);
    ui_->EditOggettoPeriodica->setText(DataModule().MailTexts[kPeriodicSubject]);
    TMsBaseData& schedule = PeriodicMailData();
    // With an undefined schedule the pickers, the list and the boxes keep what they showed; the
    // subject is filled in either case.
    if (schedule.GetDefined()) {
      ui_->DateMailPeriodica->setDate(ToQDate(schedule.GetField(PeriodicMailData::kDay)));
      ui_->TimeMailPeriodica->setTime(
          TimeOfHalfSeconds(ItemInt(schedule.GetField(PeriodicMailData::kHalfSeconds))));
      const auto mode = static_cast<uint16_t>(schedule.GetField(PeriodicMailData::kRepeatMode));
      // A switched-off mail names no repeat interval, so the list is preset to the daily entry for
      // when the user enables it.
      const int item = mode == kMailOff ? kDailyItem : RepeatItem(mode);
      ui_->CheckAbilitaMail->setChecked(mode != kMailOff);
      ui_->ComboMailPeriodica->setCurrentIndex(item);
      // The shift binds tighter than the mask, so this tests bit `day` of the mode: with mode 5,
      // boxes 0 and 2 are ticked and the others cleared.
      if (item == kWeekdaysItem)
        for (int day = 0; day < dayBoxes_.size(); ++day) dayBoxes_[day]->setChecked(mode & 1 << day);
      ui_->PanelGiorniMail->setHidden(mode == kMailOff || item != kWeekdaysItem);
    }
    // Still inside the guard, so this sets the panel's visibility without marking the caption as
    // edited.
    CheckAbilitaMailClick();
    // Has to come after the setters above, because the date and time pickers paint themselves
    // yellow whenever their value changes.
    ResetPeriodicMailColours();
  }
}

void TEthernetPeriodicMailSheet::CheckAbilitaMailClick() {
  ui_->PanelMailPeriodica->setVisible(ui_->CheckAbilitaMail->isChecked());
  if (!Updating()) PaintCaption(*ui_->CheckAbilitaMail, clYellow);
}

// Shared by all seven day boxes. The mark goes on the enabling box's caption, not on the day that
// was clicked.
void TEthernetPeriodicMailSheet::CheckLunClick() {
  if (!Updating()) PaintCaption(*ui_->CheckAbilitaMail, clYellow);
}

// Has no updating test, so it also paints during filling; FillSheet relies on its final colour
// reset to undo that.
void TEthernetPeriodicMailSheet::DateMailPeriodicaChange(QWidget& picker) { PaintFace(picker, clYellow); }

void TEthernetPeriodicMailSheet::ComboMailPeriodicaChange() {
  if (!Updating()) PaintFace(*ui_->ComboMailPeriodica, clYellow);
  ui_->PanelGiorniMail->setVisible(ui_->ComboMailPeriodica->currentIndex() == kWeekdaysItem);
}

void TEthernetPeriodicMailSheet::ActionMemorizzaMailPeriodicaExecute() {
  TMsBaseData& schedule = PeriodicMailData();
  if (schedule.GetDefined()) {
    DataModule().WriteMailText(kPeriodicSubject, qyl::programs::OneLine(ui_->EditOggettoPeriodica->text()));
    // Shows the subject as the data module now holds it, which can differ from what was typed
    // since OneLine was applied first.
    ui_->EditOggettoPeriodica->setText(DataModule().MailTexts[kPeriodicSubject]);
    if (!ui_->CheckAbilitaMail->isChecked()) {
      // Switching off touches the repeat mode alone; the first day and the time in the schedule
      // stay as they were.
      schedule.SetField(PeriodicMailData::kRepeatMode, kMailOff);
    } else {
      const int item = ui_->ComboMailPeriodica->currentIndex();
      // The mode currently in the schedule is an input here too, so it must be read before the
      // fields below are set.
      const uint16_t mode =
          RepeatModeOf(item, WeekdayMask(), static_cast<uint16_t>(schedule.GetField(PeriodicMailData::kRepeatMode)));
      // Leaves before any schedule field is set and before the colours are reset, so the edits
      // stay yellow and the user can still tick a day.
      if (item == kWeekdaysItem && mode == 0) {
        qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, Text(kTextNoWeekday), Text(kCaptionPeriodicMail));
        return;
      }
      // Lives to the end of this block, so it spans all three fields, which together describe one
      // schedule.
      DelayedWrite delayed(schedule);
      schedule.SetField(PeriodicMailData::kDay, FromQDate(ui_->DateMailPeriodica->date()));
      schedule.SetField(PeriodicMailData::kHalfSeconds, HalfSecondsOf(ui_->TimeMailPeriodica->time()));
      schedule.SetField(PeriodicMailData::kRepeatMode, mode);
    }
  }
  ResetPeriodicMailColours();
}

void TEthernetPeriodicMailSheet::ResetPeriodicMailColours() {
  for (QWidget* control : std::initializer_list<QWidget*>{ui_->EditOggettoPeriodica, ui_->DateMailPeriodica,
                                                          ui_->TimeMailPeriodica, ui_->ComboMailPeriodica})
    PaintFace(*control, clWindow);
  ResetCaption(*ui_->CheckAbilitaMail);
  for (QCheckBox* box : dayBoxes_) ResetCaption(*box);
}
