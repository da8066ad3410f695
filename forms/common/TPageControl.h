// A page control: pages stacked under a row of tabs, one page active. Each page's tab can be
// hidden on its own; a hidden tab is not offered to the user (neither clicked nor reached with
// the keys or the wheel), yet its page can still be made active by code. With every tab hidden
// the tab row goes away and only code switches the pages. Hiding or showing a tab never changes
// the active page.
//
// pageShown and pageHidden follow the active page, whether the user or code changes it: once
// each per change, the new page's pageShown first, then the old page's pageHidden.
#pragma once

#include <QPointer>
#include <QTabWidget>

class TPageControl : public QTabWidget {
  Q_OBJECT

 public:
  explicit TPageControl(QWidget* parent = nullptr);

  bool TabVisible(QWidget* page) const;
  void SetTabVisible(QWidget* page, bool visible);
  void SetTabsVisible(bool visible);

 signals:
  void pageShown(QWidget* page);
  void pageHidden(QWidget* page);

 protected:
  void tabInserted(int index) override;
  void tabRemoved(int index) override;

 private:
  void ActivePageChanged();
  void UpdateTabRow();

  QPointer<QWidget> shownPage_;
  bool keepingActivePage_ = false;
};
