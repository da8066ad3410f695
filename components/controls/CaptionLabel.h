// The caption label of an entry control: a TChildLabel beside the control that takes the
// control's parent, follows its place and visibility, and its object name while it still shows
// the old one (or, where asked, while it is empty).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "controls/TChildLabel.h"
#include "translator/TTranslatableComponent.h"

namespace qyl::controls {

class CaptionLabel : public QObject {
  Q_OBJECT

 public:
  CaptionLabel(QWidget* control, bool nameFillsEmptyCaption);
  ~CaptionLabel() override;  // the label is a sibling of the control: it goes with it

  TChildLabel* Label() const { return label_; }
  void Create();  // a label when there is none
  void Remove();
  // The caption as the translator keys it under `path`, listed when not empty; none without a
  // label. Setting a text under another path does nothing.
  QList<TTranslatableComponent::Text> CaptionTexts(const QString& path) const;
  void SetCaptionText(const QString& path, const QString& wanted, const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FollowName(const QString& name);

  QWidget* control_;
  bool nameFillsEmptyCaption_;
  QString lastName_;
  QPointer<TChildLabel> label_;
};

}  // namespace qyl::controls
