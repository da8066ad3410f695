// The dosing-pump page against the device-pages installation, opened as the user does, with its
// module DosingPumps of four pumps (pump B disabled) and the programs of pumps A and B.
#pragma once

#include <QTreeWidget>

#include "datamodule/DateTime.h"
#include "forms/devices/TDosingPumpPage.h"
#include "tests/forms/support/PageFixture.h"
#include "ui_TDosingPumpPage.h"

class DosingPumpPageTest : public qyl::test::PageFixture {
 protected:
  static constexpr uint8_t kPumpModule = 4;

  // Connected, the page built and opened; the trace starts after opening.
  void Open(const Change& change = {}) {
    Start(change);
    page = std::make_unique<TDosingPumpPage>(host, *module, place.get());
    page->ActionPompeExecute();
    trace->Skip();
  }
  void TearDown() override {
    page.reset();
    PageFixture::TearDown();
  }

  Ui::TDosingPumpPage& Form() { return page->Form(); }
  QTreeWidget& Tree() { return *Form().TreeViewPompe; }
  TStringGrid& Grid() { return *Form().StringGridPompe; }
  // The module's node, or the node of its pump (from 1), made current as the user does.
  void Choose(int pump) {
    QTreeWidgetItem* node = Tree().topLevelItem(0);
    Tree().setCurrentItem(pump > 0 ? node->child(pump - 1) : node);
  }
  // The controller's clock at a local date and time of the PC's present moment.
  void SetControllerClock(const QDate& date, const QTime& time) {
    module->PcClockBase = FromQDateTime(clock.Now());
    module->ClockBase = FromQDate(date) + EncodeTime(time.hour(), time.minute(), time.second(), 0);
  }
  using Lines = std::vector<std::string>;

  std::unique_ptr<TDosingPumpPage> page;
};
