// Numeric entry: a single-line edit that takes only a number, keeps it inside optional limits,
// rounds it to a step, asks its owner before taking a typed value, and moves the focus on Enter
// and the arrow keys. Its caption label sits beside it.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "TChildLabel.h"

class TNumericEditEx : public QLineEdit {
  Q_OBJECT

 public:
  enum TMoveFocusMode { mfNone, mfTabOrder, mfSelected };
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
