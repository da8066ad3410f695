// The older numeric edit: limits and a rounding step applied when the value is read or set, Enter
// and the arrow keys move along its own chain of focus. No text-pending state and no event.
#pragma once

#include <QLineEdit>

#include "controls/FocusChain.h"
#include "controls/NumericLimits.h"

class TNumericEdit : public QLineEdit, public TFocusChainMember {
  Q_OBJECT
  // The published properties, for forms, in the order a form sets them: the maximum before
  // the minimum (each setter holds to the other limit).
  Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(bool DisableLimit MEMBER DisableLimit)
  Q_PROPERTY(double Precision READ GetPrecision WRITE SetPrecision)
  Q_PROPERTY(bool Validation MEMBER Validation)
  Q_PROPERTY(int DataCode MEMBER DataCode)
  Q_PROPERTY(int DataIndex MEMBER DataIndex)
  Q_PROPERTY(int VisibilityLevel MEMBER VisibilityLevel)

 public:
  explicit TNumericEdit(QWidget* parent = nullptr);

  // The typed number, limited and rounded; Value when the text is not a number. Nothing changes.
  double GetDouble() const;
  void SetDouble(double value);
  // The limited and rounded value rounded to the nearest integer, shown when it differs from the
  // text; the integer nearest to Value when the text is not a number.
  int GetInt();
  void SetInt(int value);
  double GetLimit(int index) const { return limits_.Get(index); }
  void SetLimit(int index, double value) { limits_.Set(index, value); }  // 1: maximum, 2: minimum
  double MaxValue() const { return limits_.Max(); }
  void SetMaxValue(double value) { SetLimit(1, value); }
  double MinValue() const { return limits_.Min(); }
  void SetMinValue(double value) { SetLimit(2, value); }
  double GetPrecision() const { return precision_; }
  void SetPrecision(double step) { precision_ = step; }
  double Value() const { return value_; }

  bool DisableLimit = false;
  bool Validation = true;
  int DataCode = -1;
  int DataIndex = -1;
  int VisibilityLevel = 90;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool LimitsActive() const { return !DisableLimit && limits_.Active(); }
  double Rounded(double x) const;
  void Show(double value);

  double value_ = 0;
  double precision_ = 0;
  qyl::controls::NumericLimits limits_;
};
