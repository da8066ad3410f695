// A drop-down list whose selected index is the value of a TQylNumber. A choice made in the list,
// or a change of the closed list by the wheel or a typed letter, writes the index at once; Esc in
// the open list returns to the index written last, and leaving the control never writes.
#pragma once

#include <QComboBox>

#include "controls/CaptionLabel.h"
#include "dormant/controls/DataBinding.h"
#include "dormant/controls/FocusSteps.h"
#include "dormant/controls/TResizer.h"
#include "dormant/items/DataMessages.h"
#include "dormant/items/TQylNumber.h"

class TQylComboBox : public QComboBox, public TDataMessageReceiver, public TTranslatableComponent,
                     public qyl::dormant::FocusSteps {
  Q_OBJECT
  Q_PROPERTY(bool ArrowMoveFocus MEMBER ArrowMoveFocus)

 public:
  explicit TQylComboBox(QWidget* parent = nullptr);

  TQylNumber* Value() const { return value_.Get(); }
  void SetNumber(TQylNumber* number) { value_.Set(number); }  // reads nothing
  TChildLabel* ComboLabel() const { return caption_->Label(); }
  TResizer* Resizer() const { return resizer_; }
  int SavedIndex() const { return savedIndex_; }  // the index written last
  bool Choosing() const { return choosing_; }     // the user has the list open

  // Reads the item from the device and selects its index; true without an item, false when the
  // read failed or the value is no index.
  bool InitData();
  void FocusNextControl() { MoveFocus(true); }
  void FocusPrevControl() { MoveFocus(false); }
  intptr_t Perform(unsigned msg, intptr_t wParam, intptr_t lParam) override;
  QList<Text> TranslatableTexts() const override;
  void SetTranslatedText(const QString& path, const QString& text) override;
  void showPopup() override;
  void hidePopup() override;

  bool ArrowMoveFocus = true;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool SelectValue(double value);
  void Commit(int index);
  bool ListKey(const QKeyEvent& event);
  void MoveFocus(bool forward) {
    if (!FocusChainControl(forward)) focusNextPrevChild(forward);
  }

  qyl::dormant::DataBinding<TQylNumber> value_{this};
  qyl::controls::CaptionLabel* caption_;
  TResizer* resizer_;
  int savedIndex_ = -1;
  bool choosing_ = false;
};
