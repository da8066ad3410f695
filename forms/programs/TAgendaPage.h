// The agenda page (TabAgenda): the main unit's reminders in a list kept in date order, inserted,
// duplicated, modified and deleted through the reminder dialog; every change is written at once.
#pragma once

#include <memory>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TAgendaPage;
}
class QMenu;
class QTreeWidgetItem;
class TMsBaseData;

class TAgendaPage : public TDevicePage {
  Q_OBJECT

 public:
  TAgendaPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TAgendaPage() override;

  Ui::TAgendaPage& Form() { return *ui_; }

  // Fills the list, selects the remembered row (else the top item) and enables the actions.
  void ActionAgendaExecute();
  void Open(int) override { ActionAgendaExecute(); }
  // -1 when item1 goes before item2, 1 after; the same row only compares equal.
  int ListViewAgendaCompare(const QTreeWidgetItem& item1, const QTreeWidgetItem& item2) const;
  void ActionAgendaInsertExecute();
  void ActionAgendaModifyExecute();
  void ActionAgendaDeleteExecute();
  void ActionAgendaDuplicateExecute();
  void ListViewAgendaDblClick();

  QMenu* PopupMenuAgenda;
  // The Agenda row selected last, -1 none.
  int AgendaRow() const { return agendaRow_; }

 private:
  TMsBaseData* Agenda() const;
  TMsBaseData* Messages() const;
  bool IsAgendaRow(int row) const;
  int RawDay(int row) const;
  void SetRawDay(int row, int day);
  // The first free row; none: the table-full message and -1.
  int TakeFreeRow();
  int SelectedRow() const;
  // Insert needs a free row, the others a selected reminder, Duplicate both.
  void ShowActionStates();
  bool RunDialog(int row);
  void AddItem(int row);
  void CentreList();

  std::unique_ptr<Ui::TAgendaPage> ui_;
  int agendaRow_ = -1;
  bool freeRow_ = false;  // as the last fill found
};
