/*
 * Moves a daily time window and a weekday mask between stored values and dialog controls. Show
 * fills the controls, and Start, End and Mask read them back. The whole-day box overrides the
 * pickers, whose times stay in place while they are hidden.
 */
#include "forms/devices/DayWindow.h"

#include <QCheckBox>
#include <QTimeEdit>

#include "forms/common/TimePicker.h"

namespace qyl::devices {
namespace {
// Integer division drops the seconds: 3661 becomes 3660.
int HoursMinutes(const QTimeEdit& picker) { return qyl::forms::PickerSeconds(picker) / 60 * 60; }
}  // namespace

DayWindow::DayWindow(QCheckBox* wholeDay, std::array<QWidget*, 2> labels, QTimeEdit* start, QTimeEdit* end,
                     std::array<QCheckBox*, 7> days)
    : wholeDay_(wholeDay), labels_(labels), start_(start), end_(end), days_(days) {}

void DayWindow::Show(int start, int end, int mask) {
  if (start == 0 && end == kWholeDay) {
    wholeDay_->setChecked(true);
    // Checking the box from code does not emit its clicked signal, so the pickers are hidden by a
    // direct call.
    WholeDayClicked();
  } else {
    qyl::forms::SetPickerSeconds(*start_, start / 60 * 60);
    qyl::forms::SetPickerSeconds(*end_, end / 60 * 60);
  }
  // Mask 0x05 checks the first and third boxes; bits above 6 are ignored.
  for (size_t day = 0; day < days_.size(); ++day) days_[day]->setChecked(mask & (1 << day));
}

void DayWindow::WholeDayClicked() {
  const bool window = !wholeDay_->isChecked();
  for (QWidget* control : {labels_[0], labels_[1], static_cast<QWidget*>(start_), static_cast<QWidget*>(end_)})
    control->setVisible(window);
}

int DayWindow::Start() const { return wholeDay_->isChecked() ? 0 : HoursMinutes(*start_); }

int DayWindow::End() const { return wholeDay_->isChecked() ? kWholeDay : HoursMinutes(*end_); }

int DayWindow::Mask() const {
  int mask = 0;
  for (size_t day = 0; day < days_.size(); ++day)
    if (days_[day]->isChecked()) mask |= 1 << day;
  return mask;
}

}  // namespace qyl::devices
