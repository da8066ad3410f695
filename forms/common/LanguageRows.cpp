/*
 * Applies a table of text numbers to the named objects of a form. Each row is looked up by object
 * name, its caption is set first, and its hint is then joined to the caption the object has at
 * that moment. Caption and SetCaption test the same types in the same order, so one reads back
 * what the other wrote; a new type has to go into both.
 */
#include "forms/common/LanguageRows.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>

#include "forms/common/Hint.h"

namespace qyl::forms {
namespace {

// The page control that holds a tab sheet: the sheet's parent is the control's page stack.
QTabWidget* PageControlOf(const QObject* object) {
  // QTabWidget keeps its sheets in an inner QStackedWidget, so the tab widget is the sheet's
  // grandparent. Objects placed elsewhere give null.
  const auto* sheet = qobject_cast<const QWidget*>(object);
  const QWidget* stack = sheet ? sheet->parentWidget() : nullptr;
  if (!qobject_cast<const QStackedWidget*>(stack)) return nullptr;
  return qobject_cast<QTabWidget*>(stack->parentWidget());
}

}  // namespace

QString Caption(const QObject* object) {
  if (const auto* action = qobject_cast<const QAction*>(object)) return action->text();
  if (const auto* menu = qobject_cast<const QMenu*>(object)) return menu->title();
  if (const auto* button = qobject_cast<const QAbstractButton*>(object)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(object)) return label->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(object)) return group->title();
  // Tested last: a group box used as a sheet gives its own title, not the text of its tab.
  if (const QTabWidget* pages = PageControlOf(object))
    return pages->tabText(pages->indexOf(const_cast<QWidget*>(static_cast<const QWidget*>(object))));
  return {};
}

void SetCaption(QObject* object, const QString& caption) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    action->setText(caption);
  } else if (auto* menu = qobject_cast<QMenu*>(object)) {
    menu->setTitle(caption);
  } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    button->setText(caption);
  } else if (auto* label = qobject_cast<QLabel*>(object)) {
    label->setText(caption);
  } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
    group->setTitle(caption);
  } else if (QTabWidget* pages = PageControlOf(object)) {
    pages->setTabText(pages->indexOf(static_cast<QWidget*>(object)), caption);
  }
}

void ApplyLanguageRows(QObject& root, std::span<const TLanguageRow> rows, const TextById& text) {
  for (const TLanguageRow& row : rows) {
    // Searches the descendants of root, not root itself.
    QObject* object = root.findChild<QObject*>(QString::fromLatin1(row.name));
    if (!object) continue;
    if (row.caption != kNoText) SetCaption(object, text(row.caption));
    if (row.hint == kNoText) continue;
    // A menu's hint belongs to the action that stands for it in its parent menu.
    QObject* hinted = object;
    if (auto* menu = qobject_cast<QMenu*>(object)) hinted = menu->menuAction();
    // Runs after the caption is set, so a row with both texts joins the new caption, and a row
    // with only a hint joins the one already there.
    SetHint(hinted, row.hintAlone ? text(row.hint) : Caption(object) + QLatin1Char('|') + text(row.hint));
  }
}

}  // namespace qyl::forms
