// The sensor page against the device-pages installation, opened on a sensor kind as the user does.
#pragma once

#include <QComboBox>
#include <QTabBar>
#include <QTreeWidget>

#include "forms/devices/TSensorPage.h"
#include "tests/forms/support/PageFixture.h"
#include "ui_TSensorPage.h"

class SensorPageTest : public qyl::test::PageFixture {
 protected:
  enum Kind { kTemperature = 0, kPh = 1, kRedox = 3, kConductivity = 4, kLevel = 5, kDensity = 6, kFlood = 7 };

  // Connected, the page built and opened on the kind; the trace starts after opening.
  void Open(int kind, const Change& change = {}) {
    Start(change);
    host.members.FTextProgramTab = Text(41);
    page = std::make_unique<TSensorPage>(host, *module, place.get());
    // The entries the main window's language gives the lists.
    for (QComboBox* alarms : {Form().ComboBoxAllarme, Form().ComboAlarmD1, Form().ComboAlarmD2, Form().ComboAlarmD3,
                              Form().ComboAlarmD4})
      alarms->addItems({Text(146), Text(147), Text(148)});
    for (int unit = 0; unit < 7; ++unit) Form().ComboBoxUMLiv->addItem(QString::number(unit));
    page->ActionTemperaturaExecute(kind);
    trace->Skip();
  }
  void TearDown() override {
    page.reset();
    PageFixture::TearDown();
  }

  Ui::TSensorPage& Form() { return page->Form(); }
  QTreeWidget& Tree() { return *Form().TreeViewSensori; }
  // The program tab of the ProgrammiUscite row made current as the user does.
  void ShowProgram(QTabBar& tabs, int row) {
    for (int i = 0; i < tabs.count(); ++i)
      if (tabs.tabData(i).toInt() == row) tabs.setCurrentIndex(i);
    ASSERT_EQ(page->SensorProgramRow(), row);
  }
  std::vector<int> TabRows(const QTabBar& tabs) {
    std::vector<int> rows;
    for (int i = 0; i < tabs.count(); ++i) rows.push_back(tabs.tabData(i).toInt());
    return rows;
  }
  std::vector<std::string> Lines(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }

  std::unique_ptr<TSensorPage> page;
};
