/*
 * Places pages in their sheets, keeps them quiet while they fill, and helps with device trees. A
 * page joins the layout of the widget it is given, which is the parent IsSheetCurrent later starts
 * from. UpdatingGuard changes state shared through the window's members, so guards may nest and
 * must end in reverse order.
 */
#include "forms/common/TDevicePage.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "datamodule/ItemCatalogue.h"
#include "texts/TextSource.h"

TDevicePage::TDevicePage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : QWidget(place), host_(host), dataModule_(dataModule) {
  QLayout* layout = place->layout();
  // A widget has just one layout, so one already there is reused; a new one gets no margins,
  // letting the page fill the sheet.
  if (!layout) {
    layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(this);
}

QString TDevicePage::Text(int id) const { return qyl::Text(id); }

TMsBaseData* TDevicePage::Item(const TMsDevice* device, const char* name) const { return FindItem(*device, name); }

bool TDevicePage::IsSheetCurrent() const {
  const QWidget* sheet = parentWidget();
  const auto* pages = sheet ? qobject_cast<const QStackedWidget*>(sheet->parentWidget()) : nullptr;
  return pages && pages->currentWidget() == sheet;
}

namespace {

// A control whose signals only keep a composite control in step with itself: an item view's
// headers and scroll bars, a tab control's tab row, a spin or combo box's parts. Models are no
// controls either. Quieting any of them would leave the composite showing what is gone.
bool IsInnerPart(const QObject* object) {
  const auto* widget = qobject_cast<const QWidget*>(object);
  // Objects that are no widgets, actions included, count as inner parts and keep their signals.
  if (!widget || qobject_cast<const QHeaderView*>(widget) || qobject_cast<const QScrollBar*>(widget)) return true;
  const QWidget* parent = widget->parentWidget();
  return qobject_cast<const QTabWidget*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent) ||
         qobject_cast<const QComboBox*>(parent);
}

}  // namespace

UpdatingGuard::UpdatingGuard(TDevicePage& page)
    : members_(page.Members()), wasUpdating_(members_.FUpdatingControls) {
  members_.FUpdatingControls = true;
  // Covers descendants at every depth that exist now; controls created later are not blocked. One
  // already blocked is not recorded, so an inner guard leaves it for the outer guard to release.
  for (QObject* child : page.findChildren<QObject*>())
    if (!IsInnerPart(child) && !child->signalsBlocked()) {
      child->blockSignals(true);
      blocked_.append(child);
    }
}

UpdatingGuard::~UpdatingGuard() {
  // The pointer is null for a control deleted while the guard lived, as when a page rebuilds its
  // contents.
  for (const QPointer<QObject>& child : blocked_)
    if (child) child->blockSignals(false);
  // Goes back to the earlier value rather than to false, so the end of an inner guard does not
  // wake handlers under an outer one.
  members_.FUpdatingControls = wasUpdating_;
}

namespace qyl::forms {

QTreeWidgetItem* AddTreeNode(QTreeWidget& tree, QTreeWidgetItem* parent, const QString& text, int data) {
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
  node->setText(0, text);
  node->setData(0, Qt::UserRole, data);
  return node;
}

// No node gives -1, while a node without stored data gives 0.
int NodeData(const QTreeWidgetItem* node) { return node ? node->data(0, Qt::UserRole).toInt() : -1; }

int NodeLevel(const QTreeWidgetItem* node) {
  int level = 0;
  for (const QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent()) ++level;
  return level;
}

QString ElementLabel(const QString& mark, const QString& name) {
  // Mark "1" with name "Lamp" gives "1 - Lamp".
  return name == mark ? mark : mark + QStringLiteral(" - ") + name;
}

}  // namespace qyl::forms
