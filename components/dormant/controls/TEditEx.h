// A text edit of the older family: a caption label beside it, an event that may change or refuse
// each text the user confirms, and Enter and the arrow keys moving the focus by its mode.
#pragma once

#include <QLineEdit>
#include <functional>

#include "controls/CaptionLabel.h"
#include "controls/FocusMode.h"

class TEditEx : public QLineEdit, public TFocusModeMember {
  Q_OBJECT
  Q_PROPERTY(bool LabelPresent READ LabelPresent WRITE SetLabelPresent)
  Q_PROPERTY(bool Validation MEMBER Validation)
  Q_PROPERTY(int DataCode MEMBER DataCode)
  Q_PROPERTY(int DataIndex MEMBER DataIndex)
  Q_PROPERTY(int VisibilityLevel MEMBER VisibilityLevel)
  Q_PROPERTY(TFocusModeMember::TMoveFocusMode MoveFocusMode MEMBER MoveFocusMode)
  Q_PROPERTY(bool AutoSelect MEMBER AutoSelect)
  Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE SetAlignment)
  Q_PROPERTY(QString Text READ text WRITE SetText)

 public:
  // (sender, the new text, changeable, the text accepted before, abort by reference)
  using TextChangeEvent = std::function<void(TEditEx*, QString&, const QString&, bool&)>;

  explicit TEditEx(QWidget* parent = nullptr);

  TChildLabel* Label() const { return caption_->Label(); }
  bool LabelPresent() const { return Label() != nullptr; }
  void SetLabelPresent(bool present);
  void SetAlignment(Qt::Alignment alignment) { setAlignment(alignment | Qt::AlignVCenter); }
  // The text shown and accepted.
  void SetText(const QString& text);
  QString AcceptedText() const { return acceptedText_; }
  bool Modified() const { return modified_; }

  // Offers the typed text to OnTextChange; takes it (as the event left it) unless refused.
  bool AcquireValue();
  // Shows the accepted text again, with a beep.
  void RestoreValue();
  // False when OnTextChange refused the text.
  bool DoDataChange(QString& newValue, const QString& existingValue);
  void FocusNextControl() { MoveFocus(true); }
  void FocusPrevControl() { MoveFocus(false); }

  bool Validation = true;
  bool AutoSelect = true;
  int DataCode = -1;
  int DataIndex = -1;
  int VisibilityLevel = 10;
  TextChangeEvent OnTextChange;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void MoveFocus(bool forward) {
    if (!StepByMode(forward)) focusNextPrevChild(forward);
  }

  qyl::controls::CaptionLabel* caption_;
  QString acceptedText_;
  bool modified_ = false;
};
