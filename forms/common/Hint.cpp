/*
 * Splits a hint at its first bar and gives the parts to an action or a widget as tool tip and
 * status tip.
 */
#include "forms/common/Hint.h"

#include <QAction>
#include <QWidget>

namespace qyl::forms {

QString ShortHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  // In "Open|Opens a file" the bar is at 4, so the text from 5 on is taken, later bars included.
  return bar < 0 ? hint : hint.mid(bar + 1);
}

void SetHint(QObject* target, const QString& hint) {
  if (auto* action = qobject_cast<QAction*>(target)) {
    action->setToolTip(ShortHint(hint));
    action->setStatusTip(LongHint(hint));
  } else if (auto* widget = qobject_cast<QWidget*>(target)) {
    widget->setToolTip(ShortHint(hint));
    widget->setStatusTip(LongHint(hint));
  }
}

}  // namespace qyl::forms
