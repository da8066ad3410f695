// Numeric entry: a single-line edit that takes only a number, keeps it inside optional limits,
// rounds it to a step, asks its owner before taking a typed value, and moves the focus on Enter
// and the arrow keys. Its caption label sits beside it.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "controls/TChildLabel.h"

class TNumericEditEx : public QLineEdit {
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
  Q_PROPERTY(TMoveFocusMode MoveFocusMode MEMBER MoveFocusMode)
  Q_PROPERTY(int DataCode MEMBER DataCode)
  Q_PROPERTY(int DataIndex MEMBER DataIndex)
  Q_PROPERTY(int VisibilityLevel MEMBER VisibilityLevel)
  Q_PROPERTY(bool LabelPresent READ LabelPresent WRITE SetLabelPresent)
  Q_PROPERTY(QString LabelCaption READ LabelCaption WRITE SetLabelCaption)
  Q_PROPERTY(TChildLabel::TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
  Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)

 public:
  enum TMoveFocusMode { mfNone, mfTabOrder, mfSelected };
  Q_ENUM(TMoveFocusMode)
  // (sender, new value by reference, existing value, abort by reference)
  using DataChangeEvent = std::function<void(TNumericEditEx*, double&, double, bool&)>;

  explicit TNumericEditEx(QWidget* parent = nullptr);
  ~TNumericEditEx() override;

  TChildLabel* Label() const { return label_; }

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
  QString LabelCaption() const { return label_ ? label_->text() : QString(); }
  void SetLabelCaption(const QString& caption);
  TChildLabel::TLabelPosition LabelPosition() const;
  void SetLabelPosition(TChildLabel::TLabelPosition position);
  int LabelSpacing() const;
  void SetLabelSpacing(int spacing);
  void setVisible(bool visible) override;

  bool DisableLimits = false;
  bool Validation = true;
  bool AutoSelect = true;
  int DataCode = -1;
  int DataIndex = -1;
  int VisibilityLevel = 10;
  TMoveFocusMode MoveFocusMode = mfTabOrder;
  QPointer<QWidget> NextControl;
  QPointer<QWidget> PrevControl;
  DataChangeEvent OnDataChange;

 signals:
  // A typed value was taken (after OnDataChange let it through).
  void ValueAccepted(double value);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ShowValue();
  void MoveFocus(bool forward);
  void TypeCharacter(QChar typed);

  QPointer<TChildLabel> label_;  // a sibling: its parent may delete it first
  double value_ = 0;
  double precision_ = 0;
  double minValue_ = 0;
  double maxValue_ = 0;
  bool textPending_ = false;
  bool labelPresent_ = true;
  bool autoHint_ = false;
  QString lastObjectName_;  // a caption that still shows it follows a new object name
};
