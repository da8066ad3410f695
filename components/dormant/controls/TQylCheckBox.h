// A check box bound to a TQylNumber by a condition: the item's value sets the box, and a click
// by the user writes the value (or, for a masked bit, the bit pattern) of the new state.
#pragma once

#include <QCheckBox>

#include "dormant/controls/DataBinding.h"
#include "dormant/controls/TResizer.h"
#include "dormant/items/DataMessages.h"
#include "dormant/items/TQylNumber.h"

class TQylCheckBox : public QCheckBox, public TDataMessageReceiver {
  Q_OBJECT
  Q_PROPERTY(TCheckCondition Condition READ Condition WRITE SetCheckCondition)
  Q_PROPERTY(double ConditionValue READ ConditionValue WRITE SetConditionValue)
  Q_PROPERTY(double CheckedValue MEMBER CheckedValue)
  Q_PROPERTY(double UncheckedValue MEMBER UncheckedValue)
  Q_PROPERTY(double ValueChecked MEMBER CheckedValue)
  Q_PROPERTY(double ValueUnchecked MEMBER UncheckedValue)

 public:
  // With ccMaskedBit the condition value is a bit mask and the checked and unchecked values are
  // the bit patterns of the two states.
  enum TCheckCondition { ccEqualTo, ccNotEqualTo, ccMinorOf, ccGreaterOf, ccMaskedBit };
  Q_ENUM(TCheckCondition)

  explicit TQylCheckBox(QWidget* parent = nullptr);

  TQylNumber* Value() const { return value_.Get(); }
  void SetNumber(TQylNumber* number) { value_.Set(number); }  // reads nothing
  TCheckCondition Condition() const { return condition_; }
  void SetCheckCondition(TCheckCondition condition);
  double ConditionValue() const { return conditionValue_; }
  void SetConditionValue(double value);
  TResizer* Resizer() const { return resizer_; }

  // Reads the item from the device and shows it; true without an item.
  bool InitData();
  intptr_t Perform(unsigned msg, intptr_t wParam, intptr_t lParam) override;

  double CheckedValue = 1.0;
  double UncheckedValue = 0;

 private:
  void SetupCheckedState(double value);
  void ShowItem();
  void WriteState(bool checked);

  qyl::dormant::DataBinding<TQylNumber> value_{this};
  TResizer* resizer_;
  TCheckCondition condition_ = ccNotEqualTo;
  double conditionValue_ = 0;
};
