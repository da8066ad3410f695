// A label that shows a polled packet's value or flag, or a vector's bytes as text, with an
// optional caption label beside it.
#pragma once

#include <QColor>
#include <QLabel>

#include "controls/CaptionLabel.h"
#include "dormant/controls/DataBinding.h"
#include "dormant/controls/TResizer.h"
#include "dormant/items/DataMessages.h"
#include "dormant/items/TQylSerialData.h"

class TQylLabel : public QLabel, public TDataMessageReceiver, public TTranslatableComponent {
  Q_OBJECT
  Q_PROPERTY(TLabelStyle Style READ Style WRITE SetLabelStyle)
  Q_PROPERTY(QString OnText READ OnText WRITE SetOnText)
  Q_PROPERTY(QString OffText READ OffText WRITE SetOffText)
  Q_PROPERTY(QColor OnColor READ OnColor WRITE SetOnColor)
  Q_PROPERTY(QColor OffColor READ OffColor WRITE SetOffColor)
  Q_PROPERTY(QString DataFormat READ DataFormat WRITE SetDataFormat)
  Q_PROPERTY(bool State READ State WRITE SetState)

 public:
  static inline const QString kDefaultOnText = QStringLiteral("ON");
  static inline const QString kDefaultOffText = QStringLiteral("OFF");

  enum TLabelStyle { lsValue, lsLabeledValue, lsFlag, lsLabeledFlag };
  Q_ENUM(TLabelStyle)

  explicit TQylLabel(QWidget* parent = nullptr);

  TQylSerialData* Value() const { return value_.Get(); }
  // Only a vector or a packet is taken; any other item leaves the old one bound.
  void SetValue(TQylSerialData* item);
  TChildLabel* ChildLabel() const { return caption_->Label(); }
  TResizer* Resizer() const { return resizer_; }
  TLabelStyle Style() const { return style_; }
  void SetLabelStyle(TLabelStyle style);
  QString OnText() const { return onText_; }
  void SetOnText(const QString& text) { SetStatusText(1, text); }
  QString OffText() const { return offText_; }
  void SetOffText(const QString& text) { SetStatusText(0, text); }
  QColor OnColor() const { return onColor_; }
  void SetOnColor(const QColor& color) { SetStatusColor(1, color); }
  QColor OffColor() const { return offColor_; }
  void SetOffColor(const QColor& color) { SetStatusColor(0, color); }
  QString DataFormat() const { return dataFormat_; }
  void SetDataFormat(const QString& format);
  bool State() const { return state_; }
  void SetState(bool on);
  // Index 1 sets the "on" text (colour), any other the "off" one.
  void SetStatusText(int index, const QString& text);
  void SetStatusColor(int index, const QColor& color);

  intptr_t Perform(unsigned msg, intptr_t wParam, intptr_t lParam) override;
  // The caption and both status texts; a status text is listed only once changed.
  QList<Text> TranslatableTexts() const override;
  void SetTranslatedText(const QString& path, const QString& text) override;

 private:
  bool FlagStyle() const { return style_ == lsFlag || style_ == lsLabeledFlag; }
  void ReadItem();
  void UpdateLabelState();

  qyl::dormant::DataBinding<TQylSerialData> value_{this};
  qyl::controls::CaptionLabel* caption_;
  TResizer* resizer_;
  TLabelStyle style_ = lsLabeledValue;
  QString onText_ = kDefaultOnText;
  QString offText_ = kDefaultOffText;
  QColor onColor_;
  QColor offColor_;
  QString dataFormat_;
  bool state_ = false;
  double numValue_ = 0;
  QString vectorText_ = QStringLiteral("n.d.");
};
