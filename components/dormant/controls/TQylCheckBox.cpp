/*
 * Shows an item's value as a checked state and writes the state back on a user's click. InitData
 * reads the device, while Perform shows what a message delivered; both end in SetupCheckedState,
 * which tests the value against the condition. WriteState goes the other way and depends on the
 * same condition to choose between a whole value and masked bits.
 */
#include "dormant/controls/TQylCheckBox.h"

#include <QSignalBlocker>

#include "dormant/controls/ItemReading.h"

TQylCheckBox::TQylCheckBox(QWidget* parent) : QCheckBox(parent), resizer_(new TResizer(this, this)) {
  setTristate(false);
  setChecked(false);
  // Only a user's click writes: setChecked raises no clicked.
  connect(this, &QCheckBox::clicked, this, &TQylCheckBox::WriteState);
}

void TQylCheckBox::SetCheckCondition(TCheckCondition condition) {
  condition_ = condition;
  // Changing the condition reads the device again when an item is bound, as does changing the
  // condition value.
  InitData();
}

void TQylCheckBox::SetConditionValue(double value) {
  conditionValue_ = value;
  InitData();
}

bool TQylCheckBox::InitData() {
  if (!Value()) return true;
  const qyl::dormant::ItemRead item = qyl::dormant::ReadFromDevice(*Value());
  SetupCheckedState(item.value);
  return item.read;
}

void TQylCheckBox::ShowItem() {
  if (Value()) SetupCheckedState(Value()->GetDouble());
}

intptr_t TQylCheckBox::Perform(unsigned msg, intptr_t wParam, intptr_t) {
  switch (msg) {
    case WM_DATAAVAILABLE:
      qyl::dormant::TakeRawValue(Value(), wParam);
      [[fallthrough]];
    case WM_DATACHANGED: ShowItem(); break;
    default: break;
  }
  return 0;
}

void TQylCheckBox::SetupCheckedState(double value) {
  bool checked = false;
  switch (condition_) {
    case ccEqualTo: checked = value == conditionValue_; break;
    case ccNotEqualTo: checked = value != conditionValue_; break;
    case ccMinorOf: checked = value < conditionValue_; break;
    case ccGreaterOf: checked = value > conditionValue_; break;
    case ccMaskedBit:
      // With mask 4 and CheckedValue 4, the value 6 gives 6 & 4 = 4 and checks the box.
      checked = (static_cast<int64_t>(value) & static_cast<int64_t>(conditionValue_)) == CheckedValue;
      break;
  }
  // Keeps listeners of toggled quiet when the item, and not the user, changes the box.
  const QSignalBlocker quiet(this);
  setChecked(checked);
}

void TQylCheckBox::WriteState(bool checked) {
  TQylNumber* number = Value();
  if (!number) return;
  if (condition_ != ccMaskedBit) {
    const bool limitsOff = number->DisableLimits;
    // DisableLimits is on for this one write and then returns to its earlier setting.
    number->DisableLimits = true;
    number->SetData(checked ? CheckedValue : UncheckedValue);
    number->DisableLimits = limitsOff;
    return;
  }
  double current = 0;
  // The other bits must be kept, so nothing is written when the current value cannot be had. With
  // mask 4, unchecking at 6 to the pattern 0 writes 2.
  if (!number->GetData(&current)) return;
  const auto mask = static_cast<int64_t>(conditionValue_);
  const auto pattern = static_cast<int64_t>(checked ? CheckedValue : UncheckedValue);
  number->SetData(static_cast<double>((static_cast<int64_t>(current) & ~mask) | (pattern & mask)));
}
