/*
 * Watches the control through an event filter and its objectNameChanged signal, and turns what it
 * sees into changes of the label. The constructor makes the label through Create, which leaves an
 * existing one alone. After Remove the QPointer is null, so the other methods test it before they
 * touch the label.
 */
#include "controls/CaptionLabel.h"

#include <QEvent>

namespace qyl::controls {

CaptionLabel::CaptionLabel(QWidget* control, bool nameFillsEmptyCaption)
    : QObject(control), control_(control), nameFillsEmptyCaption_(nameFillsEmptyCaption),
      lastName_(control->objectName()) {
  control->installEventFilter(this);
  connect(control, &QObject::objectNameChanged, this, &CaptionLabel::FollowName);
  Create();
}

CaptionLabel::~CaptionLabel() { Remove(); }

void CaptionLabel::Create() {
  if (label_) return;
  label_ = new TChildLabel(control_);
  // A label without a parent would show as a window of its own, so it stays hidden. isVisibleTo
  // also holds while the parent is not yet shown.
  label_->setVisible(control_->parentWidget() != nullptr && control_->isVisibleTo(control_->parentWidget()));
  label_->Update();
}

void CaptionLabel::Remove() { delete label_; }

QList<TTranslatableComponent::Text> CaptionLabel::CaptionTexts(const QString& path) const {
  if (!label_) return {};
  return {{path, label_->text(), !label_->text().isEmpty()}};
}

void CaptionLabel::SetCaptionText(const QString& path, const QString& wanted, const QString& text) {
  if (label_ && path == wanted) label_->SetCaption(text);
}

void CaptionLabel::FollowName(const QString& name) {
  if (label_) {
    const QString caption = label_->text();
    // A caption "edit1" follows a rename from Edit1 to Edit2; a caption "Speed" stays.
    if (caption.compare(lastName_, Qt::CaseInsensitive) == 0 || (nameFillsEmptyCaption_ && caption.isEmpty()))
      label_->SetCaption(name);
  }
  // Kept up to date even without a label, so one created later is compared with the current name.
  lastName_ = name;
}

bool CaptionLabel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != control_ || !label_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ParentChange:
      label_->setParent(control_->parentWidget());
      // setParent hides a widget, so the label has to be shown again.
      label_->setVisible(control_->parentWidget() != nullptr);
      label_->Update();
      break;
    case QEvent::Move:
    case QEvent::Resize: label_->Update(); break;
    case QEvent::ShowToParent: label_->setVisible(true); break;
    case QEvent::HideToParent: label_->setVisible(false); break;
    case QEvent::EnabledChange: label_->setEnabled(control_->isEnabled()); break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qyl::controls
