// Tabs that each show one row of a device table: the row is the tab's data.
#pragma once

#include <QString>

class QPainter;
class QRect;
class QTabBar;
class TImageList;

namespace qyl::forms {

// Removes every tab.
void ClearTabs(QTabBar& tabs);
int AddRowTab(QTabBar& tabs, const QString& caption, int row);
// The row of the tab, -1 for an index without a tab.
int TabRow(const QTabBar& tabs, int index);
// The index of the tab that shows the row, -1 when none does.
int FindRowTab(const QTabBar& tabs, int row);
// Paints tab `index` with its caption, outlined when active; a marked tab red, with picture
// `picture` of `images` at its left.
void PaintRowTab(QPainter& painter, const QTabBar& tabs, int index, const QRect& rect, bool active, bool marked,
                 const TImageList& images, int picture);
// A program tab's caption: a locked one leads with five blanks for its lock mark, an unlocked one
// without blanks.
QString ProgramTabCaption(const QString& caption, bool locked);

}  // namespace qyl::forms
