#include "TPageControl.h"

#include <QKeyEvent>
#include <QTabBar>

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
  connect(this, &QTabWidget::currentChanged, this, &TPageControl::ActivePageChanged);
}

bool TPageControl::TabVisible(QWidget* page) const {
  const int index = indexOf(page);
  return index >= 0 && isTabVisible(index);
}

void TPageControl::SetTabVisible(QWidget* page, bool visible) {
  const int index = indexOf(page);
  if (index < 0 || isTabVisible(index) == visible) return;
  // The tab row moves the current tab off a tab it hides, and onto a tab it shows while the
  // active page's tab is hidden: the active page is put back without a signal.
  QWidget* active = currentWidget();
  keepingActivePage_ = true;
  setTabVisible(index, visible);
  setCurrentWidget(active);
  keepingActivePage_ = false;
  UpdateTabRow();
}

void TPageControl::SetTabsVisible(bool visible) {
  for (int index = 0; index < count(); ++index) SetTabVisible(widget(index), visible);
}

// Ctrl+Tab and Ctrl+PageDown go to the next offered tab, Ctrl+Shift+Tab and Ctrl+PageUp to the
// previous one, round the end.
void TPageControl::keyPressEvent(QKeyEvent* event) {
  int step = 0;
  if (event->modifiers().testFlag(Qt::ControlModifier)) {
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_PageDown) step = 1;
    if (key == Qt::Key_Backtab || key == Qt::Key_PageUp) step = -1;
  }
  if (step == 0) return QTabWidget::keyPressEvent(event);
  event->accept();
  for (int pass = 1; pass < count(); ++pass) {
    const int index = ((currentIndex() + step * pass) % count() + count()) % count();
    if (isTabVisible(index) && isTabEnabled(index)) return setCurrentIndex(index);
  }
}

void TPageControl::tabInserted(int index) {
  QTabWidget::tabInserted(index);
  UpdateTabRow();
}

void TPageControl::tabRemoved(int index) {
  QTabWidget::tabRemoved(index);
  UpdateTabRow();
}

void TPageControl::ActivePageChanged() {
  if (keepingActivePage_) return;
  QWidget* page = currentWidget();
  if (page == shownPage_) return;
  const QPointer<QWidget> hidden = shownPage_;
  shownPage_ = page;
  if (page) emit pageShown(page);
  if (hidden) emit pageHidden(hidden);
}

void TPageControl::UpdateTabRow() {
  bool anyTab = false;
  for (int index = 0; index < count() && !anyTab; ++index) anyTab = isTabVisible(index);
  tabBar()->setVisible(anyTab);
}
