#include "forms/common/TPageControl.h"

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
  // A hidden tab is disabled in the tab row too, so that neither the keys nor the wheel land on
  // it. The tab row moves the current tab off a tab it hides or disables, and onto a tab it shows
  // while the active page's tab is hidden: the active page is put back without a signal.
  QWidget* active = currentWidget();
  keepingActivePage_ = true;
  setTabVisible(index, visible);
  tabBar()->setTabEnabled(index, visible && page->isEnabledTo(this));
  setCurrentWidget(active);
  keepingActivePage_ = false;
  UpdateTabRow();
}

void TPageControl::SetTabsVisible(bool visible) {
  for (int index = 0; index < count(); ++index) SetTabVisible(widget(index), visible);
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
