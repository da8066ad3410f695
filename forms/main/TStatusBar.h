// A status bar of panels side by side, each with a width, a text, an alignment and a hint; the
// first panel shows the status tips of menus, actions and controls. Owner-drawn panels are
// painted by the form through OnDrawPanel; the form watches the mouse through OnMouseMove.
// Panels keep their designed widths, or more where what they show needs it (the whole text, or
// the content width their owner gives them), while the bar is wide enough; on a narrower bar the
// first panel gives up width first, then the others from the left, none below what it shows. The
// last panel takes the rest of the bar.
#pragma once

#include <QStatusBar>
#include <functional>
#include <vector>

class TStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  struct Panel {
    int Width = 50;  // the designed width
    QString Text;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool OwnerDrawn = false;
    int ContentWidth = 0;  // what an owner-drawn panel paints beside its text
  };

  explicit TStatusBar(QWidget* parent = nullptr);

  std::vector<Panel>& Panels() { return panels_; }
  const std::vector<Panel>& Panels() const { return panels_; }
  void SetPanelText(int index, const QString& text);
  void SetPanelContentWidth(int index, int width);
  // The panel's rectangle on the bar.
  QRect PanelRect(int index) const;
  // Room for what every panel but the hints shows.
  QSize minimumSizeHint() const override;

  std::function<void(QPainter&, int panel, const QRect&)> OnDrawPanel;
  std::function<void(int x, int y)> OnMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // The least width of a panel; the hints of the first one may be cut.
  int LeastWidth(int index) const;
  // Every panel's rectangle, laid out at once.
  std::vector<QRect> PanelRects() const;
  void Changed(int index, int leastBefore);

  std::vector<Panel> panels_;
};
