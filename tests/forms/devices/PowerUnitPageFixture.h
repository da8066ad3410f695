// The power-unit page against the device-pages installation, with helpers to pick nodes and
// grid cells as the user does.
#pragma once

#include <QTreeWidget>

#include "forms/devices/TPowerUnitPage.h"
#include "tests/forms/support/PageFixture.h"
#include "ui_TPowerUnitPage.h"

class PowerUnitPageTest : public qyl::test::PageFixture {
 protected:
  // Connected, the page built and opened; the trace starts after opening.
  void Open(const Change& change = {}) {
    Start(change);
    host.members.FTextWaveTab = Text(39);
    host.members.FTextTideTab = Text(40);
    page = std::make_unique<TPowerUnitPage>(host, *module, place.get());
    page->ActionPotenzaExecute();
    trace->Skip();
  }
  void TearDown() override {
    page.reset();
    PageFixture::TearDown();
  }

  Ui::TPowerUnitPage& Form() { return page->Form(); }
  QTreeWidget& Tree() { return *Form().TreeViewUP; }
  // The node of a unit (its place in the tree) or of one of its outputs (from 1).
  void Choose(int unitNode, int output = 0) {
    QTreeWidgetItem* node = Tree().topLevelItem(unitNode);
    Tree().setCurrentItem(output > 0 ? node->child(output - 1) : node);
  }
  std::vector<std::string> Lines(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }

  std::unique_ptr<TPowerUnitPage> page;
};
