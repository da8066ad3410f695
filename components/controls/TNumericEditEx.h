// Numeric entry: a single-line edit that takes only a number, keeps it inside optional limits,
// rounds it to a step, asks its owner before taking a typed value, and moves the focus on Enter
// and the arrow keys. Its caption label sits beside it.
#pragma once

#include <QLineEdit>
#include <functional>

#include "controls/CaptionLabel.h"
#include "controls/FocusMode.h"

class TNumericEditEx : public QLineEdit, public TFocusModeMember {
  Q_OBJECT
  // The published properties, for forms, in the order a form sets them: the maximum before
  // the minimum (each setter holds to the other limit), both before the value they limit.
  Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(bool DisableLimits MEMBER DisableLimits)
  Q_PROPERTY(double Precision READ GetPrecision WRITE SetPrecision)
  Q_PROPERTY(double Value READ GetDouble WRITE SetDouble)
  Q_PROPERTY(bool Validation MEMBER Validation)
  Q_PROPERTY(bool AutoHint READ AutoHint WRITE SetAutoHint)
  Q_PROPERTY(bool AutoSelect MEMBER AutoSelect)
  Q_PROPERTY(TFocusModeMember::TMoveFocusMode MoveFocusMode MEMBER MoveFocusMode)
  Q_PROPERTY(int DataCode MEMBER DataCode)
  Q_PROPERTY(int DataIndex MEMBER DataIndex)
  Q_PROPERTY(int VisibilityLevel MEMBER VisibilityLevel)
  Q_PROPERTY(bool LabelPresent READ LabelPresent WRITE SetLabelPresent)
  Q_PROPERTY(QString LabelCaption READ LabelCaption WRITE SetLabelCaption)
  Q_PROPERTY(TChildLabel::TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
  Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)

 public:
  // (sender, new value by reference, existing value, abort by reference)
  using DataChangeEvent = std::function<void(TNumericEditEx*, double&, double, bool&)>;

  explicit TNumericEditEx(QWidget* parent = nullptr);

  TChildLabel* Label() const { return caption_->Label(); }

  double GetDouble();
  void SetDouble(double value);
  int GetInt();
  void SetInt(int value);
  double GetLimit(int index) const { return index == 1 ? maxValue_ : minValue_; }
  void SetLimit(int index, double value);  // 1: maximum, 2: minimum
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value) { SetLimit(1, value); }
  double MinValue() const { return minValue_; }
  void SetMinValue(double value) { SetLimit(2, value); }
  double GetPrecision() const { return precision_; }
  void SetPrecision(double step);
  bool LimitsActive() const { return !DisableLimits && !(minValue_ == 0 && maxValue_ == 0); }

  bool AcquireValue();
  void RestoreValue();
  double LimitedValue(double x) const;
  double RoundedValue(double x) const;
  double RoundedUpValue(double x) const;
  double RoundedDownValue(double x) const;
  bool GetValueInLimits() const;
  double GetRangeValue() const { return RoundedValue(LimitedValue(value_)); }
  bool TextPending() const { return textPending_; }

  void FocusNextControl() { MoveFocus(true); }
  void FocusPrevControl() { MoveFocus(false); }

  bool LabelPresent() const { return labelPresent_; }
  void SetLabelPresent(bool present);
  bool AutoHint() const { return autoHint_; }
  void SetAutoHint(bool on);
  QString LabelCaption() const { return Label() ? Label()->text() : QString(); }
  void SetLabelCaption(const QString& caption);
  TChildLabel::TLabelPosition LabelPosition() const;
  void SetLabelPosition(TChildLabel::TLabelPosition position);
  int LabelSpacing() const;
  void SetLabelSpacing(int spacing);

  bool DisableLimits = false;
  bool Validation = true;
  bool AutoSelect = true;
  int DataCode = -1;
  int DataIndex = -1;
  int VisibilityLevel = 10;
  DataChangeEvent OnDataChange;

 signals:
  // A typed value was taken (after OnDataChange let it through).
  void ValueAccepted(double value);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ShowValue();
  void MoveFocus(bool forward);
  void TypeCharacter(QChar typed);

  qyl::controls::CaptionLabel* caption_;
  double value_ = 0;
  double precision_ = 0;
  double minValue_ = 0;
  double maxValue_ = 0;
  bool textPending_ = false;
  bool labelPresent_ = true;
  bool autoHint_ = false;
};
