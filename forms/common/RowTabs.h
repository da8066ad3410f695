// Tabs that each show one row of a device table: the row is the tab's data.
#pragma once

#include <QString>

class QTabBar;

namespace qyl::forms {

// Removes every tab.
void ClearTabs(QTabBar& tabs);
int AddRowTab(QTabBar& tabs, const QString& caption, int row);
// The row of the tab, -1 for an index without a tab.
int TabRow(const QTabBar& tabs, int index);
// The index of the tab that shows the row, -1 when none does.
int FindRowTab(const QTabBar& tabs, int row);

}  // namespace qyl::forms
