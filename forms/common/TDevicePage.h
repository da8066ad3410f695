// Base of the device and program pages. A page fills one sheet of the main window from the data
// module and writes each change the user makes at once. It reaches the window's members, page
// buttons and image lists through the page host; while it fills its controls an UpdatingGuard
// keeps their handlers quiet. The window opens, offers and clears every page alike through the
// virtual operations below.
#pragma once

#include <QPointer>
#include <QWidget>

#include "forms/common/TFormMainMembers.h"
#include "forms/common/TPageHost.h"

class QTreeWidget;
class QTreeWidgetItem;
class TMsBaseData;
class TMsDevice;
class TNauriDataModule;

class TDevicePage : public QWidget {
  Q_OBJECT

 public:
  // The page fills `place`, a sheet of the main window.
  TDevicePage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);

  TFormMainMembers& Members() const { return host_.Members(); }
  TPageHost& Host() const { return host_; }
  TNauriDataModule& DataModule() const { return dataModule_; }
  QString Text(int id) const;
  // Set while the page fills its controls; handlers that write return at once.
  bool Updating() const { return Members().FUpdatingControls; }
  // Whether the page's sheet is the one its page control shows.
  bool IsSheetCurrent() const;

  // Opening from the page's action (pageId: the action's page id, the sensor type on the sensor
  // page). The window calls OpenFirst; when it agrees, the window shows the page's sheet, presses
  // the page's button and calls Open.
  // Before the sheet shows: false keeps the page closed with nothing changed (a module that does
  // not answer); such a page fills here.
  virtual bool OpenFirst() { return true; }
  // Fills the page from the data module once its sheet shows.
  virtual void Open(int pageId) { (void)pageId; }
  // At disconnect: drops what the page keeps of the connection. May run more than once.
  virtual void Clear() {}
  // At connect: whether the connected system offers the page (its action enabled).
  virtual bool IsOffered(int pageId) const {
    (void)pageId;
    return true;
  }

 protected:
  // The item of that name on a device of the data module; null when the device has none.
  TMsBaseData* Item(const TMsDevice* device, const char* name) const;

 private:
  TPageHost& host_;
  TNauriDataModule& dataModule_;
};

// While it lives: FUpdatingControls set and the signals of every control of the page blocked (not
// those of the parts that keep a tree, grid, tab control or box in step with its contents); both
// are put back as they were when it goes, on every way out.
class UpdatingGuard {
 public:
  explicit UpdatingGuard(TDevicePage& page);
  ~UpdatingGuard();
  UpdatingGuard(const UpdatingGuard&) = delete;
  UpdatingGuard& operator=(const UpdatingGuard&) = delete;

 private:
  TFormMainMembers& members_;
  bool wasUpdating_;
  QList<QPointer<QObject>> blocked_;
};

namespace qyl::forms {

// Device trees: the node's number (a device's row, an element's number) in its UserRole data.
QTreeWidgetItem* AddTreeNode(QTreeWidget& tree, QTreeWidgetItem* parent, const QString& text, int data);
int NodeData(const QTreeWidgetItem* node);
// 0 for a device, 1 for one of its elements.
int NodeLevel(const QTreeWidgetItem* node);
// An element's label: its mark (a digit or a letter), then " - " and its name unless the name is
// the mark itself; an empty name shows the mark and " - ".
QString ElementLabel(const QString& mark, const QString& name);

}  // namespace qyl::forms
