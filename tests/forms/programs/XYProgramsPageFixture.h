// The XY programs page against sim/profiles/xy-programs.profile, opened as the user does.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <stdexcept>

#include "forms/programs/TXYProgramsPage.h"
#include "sim/SimProfile.h"
#include "tests/forms/support/PageFixture.h"
#include "ui_TXYProgramsPage.h"

class XYProgramsPageTest : public qyl::test::PageFixture {
 public:
  static constexpr int kCurvePoints = 12;

 protected:
  // Connected to the XY installation with `change` applied, the page built and opened; the trace
  // starts after opening.
  void Open(const Change& change = {}) {
    Start([&change](qyl::sim::SimInstallation& installation) {
      qyl::sim::ProfileResult profile = qyl::sim::LoadProfileFile(QYL_SOURCE_DIR "/sim/profiles/xy-programs.profile");
      ASSERT_TRUE(profile.ok) << profile.error;
      installation = profile.installation;
      if (change) change(installation);
    });
    // What the main window sets up at connection.
    host.members.FCurvePoints = kCurvePoints;
    for (std::vector<double>& curve : host.members.FCurveBuffer) curve.assign(kCurvePoints, 0.0);
    page = std::make_unique<TXYProgramsPage>(host, *module, place.get());
    page->ActionProgrammiXYExecute();
    trace->Skip();
  }
  void TearDown() override {
    page.reset();
    PageFixture::TearDown();
  }

 public:
  // Also for the cases' tables.
  Ui::TXYProgramsPage& Form() { return page->Form(); }
  QListWidget& List() { return *Form().ListBoxProgrammiXY; }
  // The list item of the slot selected as the user does.
  void ShowSlot(int slot) {
    for (int i = 0; i < List().count(); ++i)
      if (List().item(i)->data(Qt::UserRole).toInt() == slot) List().setCurrentRow(i);
    ASSERT_EQ(List().currentItem()->data(Qt::UserRole).toInt(), slot);
  }
  std::vector<int> ListedSlots() {
    std::vector<int> listed;
    for (int i = 0; i < List().count(); ++i) listed.push_back(List().item(i)->data(Qt::UserRole).toInt());
    return listed;
  }
  // A choice made in a combo box as the user does.
  static void Choose(QComboBox& combo, int index) {
    combo.setCurrentIndex(index);
    emit combo.activated(index);
  }
  static qyl::sim::SimItem& MainItem(qyl::sim::SimInstallation& installation, int code) {
    for (qyl::sim::SimItem& item : installation.devices.front().items)
      if (item.serialCode == code) return item;
    throw std::runtime_error("no such item");
  }

 protected:
  std::vector<std::string> Lines(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }

  std::unique_ptr<TXYProgramsPage> page;
};
