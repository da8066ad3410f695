#include "forms/common/TDevicePage.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include "texts/TextSource.h"

TDevicePage::TDevicePage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : QWidget(place), host_(host), dataModule_(dataModule) {
  QLayout* layout = place->layout();
  if (!layout) {
    layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(this);
}

QString TDevicePage::Text(int id) const { return qyl::Text(id); }

UpdatingGuard::UpdatingGuard(TDevicePage& page)
    : members_(page.Members()), wasUpdating_(members_.FUpdatingControls) {
  members_.FUpdatingControls = true;
  for (QObject* child : page.findChildren<QObject*>())
    if (!child->signalsBlocked()) {
      child->blockSignals(true);
      blocked_.append(child);
    }
}

UpdatingGuard::~UpdatingGuard() {
  for (const QPointer<QObject>& child : blocked_)
    if (child) child->blockSignals(false);
  members_.FUpdatingControls = wasUpdating_;
}

namespace qyl::forms {

QTreeWidgetItem* AddTreeNode(QTreeWidget& tree, QTreeWidgetItem* parent, const QString& text, int data) {
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
  node->setText(0, text);
  node->setData(0, Qt::UserRole, data);
  return node;
}

int NodeData(const QTreeWidgetItem* node) { return node ? node->data(0, Qt::UserRole).toInt() : -1; }

int NodeLevel(const QTreeWidgetItem* node) {
  int level = 0;
  for (const QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent()) ++level;
  return level;
}

QString ElementLabel(const QString& mark, const QString& name) {
  return name == mark ? mark : mark + QStringLiteral(" - ") + name;
}

}  // namespace qyl::forms
