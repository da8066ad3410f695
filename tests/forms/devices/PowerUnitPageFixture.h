// The power-unit page against the device-pages installation, with helpers to pick nodes and
// grid cells as the user does.
#pragma once

#include <QTreeWidget>
#include <algorithm>
#include <array>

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

  // The main unit's black-out table as it holds it: {Durata, AttesaDopo, Uscita} of its first rows.
  using BlackOutRows = std::vector<std::array<int, 3>>;
  BlackOutRows BlackOutTable(int rows) const {
    const qyl::sim::Bytes c = engine->ItemContents(kMainUnit, kBlackOutPrograms);
    BlackOutRows found;
    for (size_t at = 0; at < static_cast<size_t>(rows) * 5; at += 5)
      found.push_back({c[at] | c[at + 1] << 8, c[at + 2] | c[at + 3] << 8, c[at + 4]});
    return found;
  }
  // Writes of the black-out table since the request log held `from` requests.
  int BlackOutTableWrites(size_t from) const {
    const std::vector<qyl::sim::SimRequest> log = engine->RequestLog();
    return static_cast<int>(std::count_if(log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())), log.end(),
                                          [](const qyl::sim::SimRequest& r) {
                                            return r.device == kMainUnit && r.item == kBlackOutPrograms &&
                                                   (r.command == 0x18 || r.command == 0x1A);
                                          }));
  }
  static constexpr uint8_t kMainUnit = 0;
  static constexpr int kBlackOutPrograms = 34;

  std::unique_ptr<TPowerUnitPage> page;
};
