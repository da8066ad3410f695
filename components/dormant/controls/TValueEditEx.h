// A one-line numeric entry bound to a TQylNumber: it takes only what a number of the item may
// hold, writes on Enter (or on leaving without Validation), shows the item's value on its
// messages, and can hide or disable itself while the device lacks the item.
#pragma once

#include <QLineEdit>

#include "controls/CaptionLabel.h"
#include "dormant/controls/DataBinding.h"
#include "dormant/controls/FocusSteps.h"
#include "dormant/controls/TResizer.h"
#include "dormant/items/DataMessages.h"
#include "dormant/items/TQylNumber.h"

class TValueEditEx : public QLineEdit, public TDataMessageReceiver, public TTranslatableComponent,
                     public qyl::dormant::FocusSteps {
  Q_OBJECT
  Q_PROPERTY(bool Validation MEMBER Validation)
  Q_PROPERTY(bool ArrowMoveFocus MEMBER ArrowMoveFocus)
  Q_PROPERTY(TDataDefinedAspect DataNotDefinedAspect READ DataNotDefinedAspect WRITE SetDataDefAspect)
  Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(bool BorderStyle READ hasFrame WRITE SetBorderStyle)

 public:
  enum TDataDefinedAspect { ddNone, ddInvisible, ddDisabled };
  Q_ENUM(TDataDefinedAspect)

  explicit TValueEditEx(QWidget* parent = nullptr);

  TQylNumber* Value() const { return value_.Get(); }
  void SetNumber(TQylNumber* number) { value_.Set(number); }  // reads nothing
  TChildLabel* EditLabel() const { return caption_->Label(); }
  TResizer* Resizer() const { return resizer_; }
  TDataDefinedAspect DataNotDefinedAspect() const { return aspect_; }
  void SetDataDefAspect(TDataDefinedAspect aspect);
  bool DataDefined() const { return dataDefined_; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  void SetBorderStyle(bool single);

  // Writes the typed number to the item; false without an item, for a text that is not a
  // number (the item's value is shown again) or when the write is refused.
  bool AcquireValue();
  // Reads the item from the device and shows it; true without an item.
  bool InitData();
  void RefreshDataDefinitionAspect(bool defined);
  void AdjustHeight();  // a line edit's height for the font
  void UpdateHeight();
  void FocusNextControl() { MoveFocus(true); }
  void FocusPrevControl() { MoveFocus(false); }
  intptr_t Perform(unsigned msg, intptr_t wParam, intptr_t lParam) override;
  QList<Text> TranslatableTexts() const override;
  void SetTranslatedText(const QString& path, const QString& text) override;

  bool Validation = true;
  bool ArrowMoveFocus = true;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ShowItemValue();
  void MoveFocus(bool forward) {
    if (!FocusChainControl(forward)) focusNextPrevChild(forward);
  }

  qyl::dormant::DataBinding<TQylNumber> value_{this};
  qyl::controls::CaptionLabel* caption_;
  TResizer* resizer_;
  TDataDefinedAspect aspect_ = ddNone;
  bool dataDefined_ = true;
  bool autoSize_ = true;
};
