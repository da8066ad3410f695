/*
 * Ties tabs to table rows and draws them. AddRowTab stores the row in the tab's data, and TabRow
 * and FindRowTab translate between index and row through it, so a tab's position need not equal
 * its row.
 */
#include "forms/common/RowTabs.h"

#include <QPainter>
#include <QTabBar>

#include "forms/common/TImageList.h"

namespace qyl::forms {
namespace {
constexpr int kPictureLeft = 5;
}

void ClearTabs(QTabBar& tabs) {
  while (tabs.count() > 0) tabs.removeTab(tabs.count() - 1);
}

int AddRowTab(QTabBar& tabs, const QString& caption, int row) {
  const int index = tabs.addTab(caption);
  tabs.setTabData(index, row);
  return index;
}

int TabRow(const QTabBar& tabs, int index) {
  // The range check matters because missing tab data would convert to 0, which looks like a real
  // row.
  return index >= 0 && index < tabs.count() ? tabs.tabData(index).toInt() : -1;
}

int FindRowTab(const QTabBar& tabs, int row) {
  for (int index = 0; index < tabs.count(); ++index)
    if (tabs.tabData(index).toInt() == row) return index;
  return -1;
}

void PaintRowTab(QPainter& painter, const QTabBar& tabs, int index, const QRect& rect, bool active, bool marked,
                 const TImageList& images, int picture) {
  painter.fillRect(rect, marked ? QColor(Qt::red) : tabs.palette().color(QPalette::Button));
  if (active) {
    painter.setPen(tabs.palette().color(QPalette::Dark));
    // A one-pixel outline falls just outside the right and bottom of its rectangle, so it is
    // shrunk to stay within the tab.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  }
  painter.setPen(tabs.palette().color(QPalette::ButtonText));
  painter.drawText(rect, Qt::AlignCenter, tabs.tabText(index));
  if (marked) images.Draw(painter, rect.left() + kPictureLeft, rect.top() + (rect.height() - images.Height()) / 2, picture);
}

QString ProgramTabCaption(const QString& caption, bool locked) {
  const bool leadingBlank = caption.startsWith(QLatin1Char(' '));
  if (locked) return leadingBlank ? caption : QStringLiteral("     ") + caption;
  // A locked caption that already starts with a blank is kept, so repeated calls add no further
  // blanks.
  return leadingBlank ? caption.trimmed() : caption;
}

}  // namespace qyl::forms
