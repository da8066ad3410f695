/*
 * Lists the texts of one Qt object, each with a function that sets it, so the translator can read
 * and replace them without knowing the class. An object that implements TTranslatableComponent
 * answers for itself; for others the first matching widget class decides. The setters hold plain
 * pointers to the object, so the list must not be used after the object is gone.
 */
#include "translator/ComponentTexts.h"

#include <QAction>
#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>

#include "translator/TTranslatableComponent.h"

namespace {

ComponentText Caption(const QString& text, std::function<void(const QString&)> set) {
  return {QStringLiteral("->Caption"), text, !text.isEmpty(), std::move(set)};
}

// A page of a tab widget: its caption is the tab's text.
QTabWidget* TabWidgetOfPage(QWidget* page) {
  // QTabWidget keeps its pages in a QStackedWidget of its own, so the tab widget is the page's
  // grandparent.
  auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
  return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// The order of the tests matters: menus and file dialogs are widgets too and can be windows, so
// they must be tested before the general window case at the end.
QList<ComponentText> StandardTexts(QObject* component) {
  if (auto* label = qobject_cast<QLabel*>(component))
    return {Caption(label->text(), [label](const QString& s) { label->setText(s); })};
  if (auto* combo = qobject_cast<QComboBox*>(component)) {
    QList<ComponentText> items;
    for (int i = 0; i < combo->count(); ++i)
      items.append({QStringLiteral("->Items->Strings[%1]").arg(i), combo->itemText(i), true,
                    [combo, i](const QString& s) { combo->setItemText(i, s); }});
    return items;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(component))  // check boxes and buttons
    return {Caption(button->text(), [button](const QString& s) { button->setText(s); })};
  if (auto* group = qobject_cast<QGroupBox*>(component))
    return {Caption(group->title(), [group](const QString& s) { group->setTitle(s); })};
  if (auto* widget = qobject_cast<QWidget*>(component); widget && TabWidgetOfPage(widget)) {
    QTabWidget* tabs = TabWidgetOfPage(widget);
    // The tab's index is looked up again when the text is set, so a tab moved meanwhile still gets
    // its own text.
    return {Caption(tabs->tabText(tabs->indexOf(widget)),
                    [tabs, widget](const QString& s) { tabs->setTabText(tabs->indexOf(widget), s); })};
  }
  if (auto* action = qobject_cast<QAction*>(component))
    return {Caption(action->text(), [action](const QString& s) { action->setText(s); })};
  if (auto* menu = qobject_cast<QMenu*>(component))
    return {Caption(menu->title(), [menu](const QString& s) { menu->setTitle(s); })};
  if (auto* dialog = qobject_cast<QFileDialog*>(component)) {
    const QString filter = dialog->nameFilters().join(QStringLiteral(";;"));
    return {{QStringLiteral("->Filter"), filter, !filter.isEmpty(),
             [dialog](const QString& s) { dialog->setNameFilters(s.split(QStringLiteral(";;"))); }},
            {QStringLiteral("->Title"), dialog->windowTitle(), !dialog->windowTitle().isEmpty(),
             [dialog](const QString& s) { dialog->setWindowTitle(s); }}};
  }
  if (auto* window = qobject_cast<QWidget*>(component); window && window->isWindow())
    return {Caption(window->windowTitle(), [window](const QString& s) { window->setWindowTitle(s); })};
  return {};
}

}  // namespace

QList<ComponentText> ComponentTexts(QObject* component) {
  auto* own = dynamic_cast<TTranslatableComponent*>(component);
  if (!own) return StandardTexts(component);
  QList<ComponentText> texts;
  // The path is captured by value, since t belongs to a list that is gone after the loop.
  for (const TTranslatableComponent::Text& t : own->TranslatableTexts())
    texts.append({t.path, t.text, t.exported,
                  [own, path = t.path](const QString& s) { own->SetTranslatedText(path, s); }});
  return texts;
}
