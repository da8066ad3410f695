// A numeric edit of the older family with its caption above it: limits, a rounding step, the
// value last confirmed, and a built-in way of letting the user move and resize it at run time
// (unlocked as it starts), numbered in zones as the resizer numbers them.
#pragma once

#include <QLineEdit>

#include "controls/CaptionLabel.h"
#include "controls/NumericLimits.h"
#include "dormant/controls/TResizer.h"
#include "translator/TTranslatableComponent.h"

class TQylLabeledEdit : public QLineEdit, public TTranslatableComponent {
  Q_OBJECT
  // The maximum before the minimum: each setter holds to the other limit.
  Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(double Precision READ GetPrecision WRITE SetPrecision)
  Q_PROPERTY(bool Validation MEMBER Validation)
  Q_PROPERTY(int ResizingBorder READ ResizingBorder WRITE SetResizingDistance)
  Q_PROPERTY(TResizer::TResizingMode ResizingMode MEMBER ResizingMode)

 public:
  explicit TQylLabeledEdit(QWidget* parent = nullptr);

  TChildLabel* EditLabel() const { return caption_->Label(); }

  // The text as an integer, limited and stepped as GetDouble does; a correction rewrites the text.
  int GetInt();
  void SetInt(int value);
  // The text as a number (the last value when it is none), limited and stepped; nothing changes.
  double GetDouble() const;
  void SetDouble(double value);
  double GetLimit(int index) const { return limits_.Get(index); }
  void SetLimit(int index, double value) { limits_.Set(index, value); }  // 1: maximum, 2: minimum
  double MaxValue() const { return limits_.Max(); }
  void SetMaxValue(double value) { SetLimit(1, value); }
  double MinValue() const { return limits_.Min(); }
  void SetMinValue(double value) { SetLimit(2, value); }
  double GetPrecision() const { return precision_; }
  void SetPrecision(double step) { precision_ = step; }
  double LastValue() const { return lastValue_; }
  int ResizingBorder() const { return border_; }
  void SetResizingDistance(int border);
  bool Locked() const { return locked_; }
  void SetLockControl(bool locked);
  TResizer::Zone Zone() const { return zone_; }
  void FocusNextControl() { focusNextPrevChild(true); }
  void FocusPrevControl() { focusNextPrevChild(false); }

  QList<Text> TranslatableTexts() const override;
  void SetTranslatedText(const QString& path, const QString& text) override;

  bool Validation = true;
  TResizer::TResizingMode ResizingMode = TResizer::TResizingMode(TResizer::raHorizontal) | TResizer::raMove;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Show(double value);
  // `shown` when `value` is inside the limits, else the limit it passed.
  void ShowInside(double value, double shown);
  void ConfirmText();
  void TypeCharacter(QChar typed);
  void FindZone(QPoint at);
  void Drag(QPoint at);

  qyl::controls::CaptionLabel* caption_;
  double precision_ = 0;
  qyl::controls::NumericLimits limits_;
  double lastValue_ = 0;
  int border_ = 8;
  bool locked_ = false;
  bool dragging_ = false;
  QPoint anchor_;
  TResizer::Zone zone_ = 0;
};
