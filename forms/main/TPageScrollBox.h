// The box the main window's pages sit in: never laid out smaller than the largest page needs, so
// that the window's least size shows every page whole.
#pragma once

#include <QScrollArea>

class TPageScrollBox : public QScrollArea {
  Q_OBJECT

 public:
  explicit TPageScrollBox(QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
