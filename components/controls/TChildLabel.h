// A caption label that places itself beside the control it labels.
#pragma once

#include <QLabel>
#include <QPointer>

class TChildLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
  Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)
  Q_PROPERTY(Qt::Alignment LabelAlignment READ LabelAlignment WRITE SetLabelAlignment)
  Q_PROPERTY(QString Caption READ text WRITE SetCaption)

 public:
  enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
  Q_ENUM(TLabelPosition)

  explicit TChildLabel(QWidget* owner);

  TLabelPosition LabelPosition() const { return position_; }
  void SetLabelPosition(TLabelPosition position);
  int LabelSpacing() const { return spacing_; }
  void SetLabelSpacing(int spacing);
  Qt::Alignment LabelAlignment() const { return alignment_; }
  void SetLabelAlignment(Qt::Alignment alignment);  // Qt::AlignLeft, AlignRight or AlignHCenter
  // Sets the caption, takes the size of the text and places the label again.
  void SetCaption(const QString& caption);
  // Places the label against its owner.
  void Update();

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPointer<QWidget> owner_;
  TLabelPosition position_ = lpLeft;
  int spacing_ = 80;
  Qt::Alignment alignment_ = Qt::AlignLeft;
};
