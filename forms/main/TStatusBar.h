// A status bar of panels side by side, each with a width, a text, an alignment and a hint; the
// first panel shows the status tips of menus, actions and controls. Owner-drawn panels are
// painted by the form through OnDrawPanel; the form watches the mouse through OnMouseMove.
#pragma once

#include <QStatusBar>
#include <functional>
#include <vector>

class TStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  struct Panel {
    int Width = 50;
    QString Text;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool OwnerDrawn = false;
  };

  explicit TStatusBar(QWidget* parent = nullptr);

  std::vector<Panel>& Panels() { return panels_; }
  const std::vector<Panel>& Panels() const { return panels_; }
  void SetPanelText(int index, const QString& text);
  // The panel's rectangle on the bar; the last panel takes the rest of the width.
  QRect PanelRect(int index) const;

  std::function<void(QPainter&, int panel, const QRect&)> OnDrawPanel;
  std::function<void(int x, int y)> OnMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  std::vector<Panel> panels_;
};
