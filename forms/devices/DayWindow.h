// The window of the day and the weekdays of the hour-program and wave dialogs: the whole-day box
// with the start and end pickers it hides, and the seven weekday boxes, Monday first (bit 0).
#pragma once

#include <array>
#include <memory>

class QCheckBox;
class QTimeEdit;
class QWidget;

namespace qyl::devices {

inline constexpr int kWholeDay = 86400;

class DayWindow {
 public:
  DayWindow(QCheckBox* wholeDay, std::array<QWidget*, 2> labels, QTimeEdit* start, QTimeEdit* end,
            std::array<QCheckBox*, 7> days);

  // A stored window in seconds: 0 to 86400 checks the whole-day box, another sets the pickers to
  // its hours and minutes.
  void Show(int start, int end, int mask);
  // The pickers and their labels are hidden while the whole day is checked.
  void WholeDayClicked();
  // In seconds: hours and minutes of the pickers, or 0 to 86400 for the whole day.
  int Start() const;
  int End() const;
  int Mask() const;

 private:
  QCheckBox* wholeDay_;
  std::array<QWidget*, 2> labels_;
  QTimeEdit* start_;
  QTimeEdit* end_;
  std::array<QCheckBox*, 7> days_;
};

// The day window of a dialog form whose controls carry the usual names.
template <typename Form>
std::unique_ptr<DayWindow> MakeDayWindow(Form& form, QTimeEdit* start, QTimeEdit* end) {
  return std::make_unique<DayWindow>(
      form.CheckGiornoIntero, std::array<QWidget*, 2>{form.LabelDa, form.LabelA}, start, end,
      std::array<QCheckBox*, 7>{form.CheckLun, form.CheckMar, form.CheckMer, form.CheckGio, form.CheckVen,
                                form.CheckSab, form.CheckDom});
}

}  // namespace qyl::devices
