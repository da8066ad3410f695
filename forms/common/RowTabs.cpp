#include "forms/common/RowTabs.h"

#include <QTabBar>

namespace qyl::forms {

void ClearTabs(QTabBar& tabs) {
  while (tabs.count() > 0) tabs.removeTab(tabs.count() - 1);
}

int AddRowTab(QTabBar& tabs, const QString& caption, int row) {
  const int index = tabs.addTab(caption);
  tabs.setTabData(index, row);
  return index;
}

int TabRow(const QTabBar& tabs, int index) {
  return index >= 0 && index < tabs.count() ? tabs.tabData(index).toInt() : -1;
}

int FindRowTab(const QTabBar& tabs, int row) {
  for (int index = 0; index < tabs.count(); ++index)
    if (tabs.tabData(index).toInt() == row) return index;
  return -1;
}

}  // namespace qyl::forms
