// The sequences page against the sequences installation (160 table rows), shown as the user opens
// it, with the devices polled so that their phases are live; the table read back from the device.
#pragma once

#include <QComboBox>
#include <QMenu>
#include <QTabBar>
#include <array>
#include <functional>
#include <stdexcept>

#include "forms/common/TStringGrid.h"
#include "forms/programs/TFormFaseSequenza.h"
#include "forms/programs/TSequencePage.h"
#include "tests/forms/support/PageFixture.h"
#include "ui_TFormFaseSequenza.h"
#include "ui_TSequencePage.h"

class SequencePageTest : public qyl::test::PageFixture {
 protected:
  using Row = std::array<int, 5>;  // sequence, kind, device, element, value
  static constexpr uint16_t kNames = 57;
  static constexpr uint16_t kTable = 58;
  static constexpr uint8_t kPumpModule = 4;
  static constexpr int kTableRows = 160;

  // The rows of the table in the profile, row 0 first; the rest free.
  static void SetTable(qyl::sim::SimInstallation& installation, const std::vector<Row>& rows) {
    qyl::sim::Bytes& bytes = MainItem(installation, kTable);
    std::fill(bytes.begin(), bytes.end(), 255);
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      for (int f = 0; f < 4; ++f) bytes[i * 6 + f] = static_cast<uint8_t>(row[f]);
      bytes[i * 6 + 4] = static_cast<uint8_t>(row[4]);
      bytes[i * 6 + 5] = static_cast<uint8_t>(row[4] >> 8);
    }
  }
  static qyl::sim::Bytes& MainItem(qyl::sim::SimInstallation& installation, uint16_t code) {
    for (qyl::sim::SimItem& item : installation.devices.front().items)
      if (item.serialCode == code) return item.contents;
    throw std::logic_error("no such item");
  }

  void Open(const Change& change = {}) {
    profileName = "sequences";
    Start(change);
    host.members.FTextSequenceName = Text(787);
    page = std::make_unique<TSequencePage>(host, *module, place.get(), popup);
    Poll();
    page->TabSequenzeShow();
    trace->Skip();
    engine->ClearRequestLog();
  }
  void TearDown() override {
    page.reset();
    PageFixture::TearDown();
  }

  // Refresh ticks until every device was polled once; a device that left the bus has no live data.
  void Poll() {
    module->RefreshMode = 2;
    for (int tick = 0; tick < 6; ++tick) {
      clock.Advance(tick % 2 ? 1100 : 300);
      module->TimerRefreshTimer();
    }
    module->RefreshMode = 0;
    trace->Skip();
  }

  Ui::TSequencePage& Form() { return page->Form(); }
  TStringGrid& Grid() { return *Form().StringGridProgrammiConsecutivi; }
  QTabBar& Tabs() { return *Form().TabControlProgCons; }
  std::vector<int> TabSequences() {
    std::vector<int> sequences;
    for (int i = 0; i < Tabs().count(); ++i) sequences.push_back(Tabs().tabData(i).toInt());
    return sequences;
  }
  void ShowSequence(int sequence) {
    for (int i = 0; i < Tabs().count(); ++i)
      if (Tabs().tabData(i).toInt() == sequence) Tabs().setCurrentIndex(i);
  }
  void SelectPhase(int gridRow) {
    Grid().SelectCell(0, gridRow);
    ASSERT_EQ(module->SelectedSequenceStep, gridRow - 1);
  }

  // The table as the main unit holds it.
  Row TableRow(int row) {
    const qyl::sim::Bytes bytes = engine->ItemContents(0, kTable);
    const size_t at = static_cast<size_t>(row) * 6;
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3], bytes[at + 4] | bytes[at + 5] << 8};
  }
  std::vector<Row> SequenceRows(int sequence) {
    std::vector<Row> rows;
    for (int row = 0; row < kTableRows; ++row)
      if (TableRow(row)[0] == sequence) rows.push_back(TableRow(row));
    return rows;
  }
  std::string SequenceName(int sequence) {
    const qyl::sim::Bytes bytes = engine->ItemContents(0, kNames);
    std::string name;
    for (size_t at = static_cast<size_t>(sequence) * 11; at < bytes.size() && bytes[at] != 0; ++at) name += char(bytes[at]);
    return name;
  }
  // Used rows first, in sequence order, each sequence's rows together; free rows as freed or as
  // never used.
  void ExpectTableInvariants() {
    bool free = false;
    int last = -1;
    std::vector<int> seen;
    for (int row = 0; row < kTableRows; ++row) {
      const Row r = TableRow(row);
      if (r[0] == 255) {
        free = true;
        EXPECT_TRUE((r == Row{255, 0, 0, 0, 0}) || (r == Row{255, 255, 255, 255, 0xFFFF})) << "row " << row;
        continue;
      }
      EXPECT_FALSE(free) << "used row " << row << " after a free one";
      EXPECT_GE(r[0], last) << "row " << row;
      last = r[0];
    }
  }
  // Whole downloads of the table since the last call.
  int TableDownloads() {
    int downloads = 0;
    for (const qyl::sim::SimRequest& request : engine->RequestLog())
      if (request.device == 0 && request.item == kTable && request.offset == 0 && (request.command == 0x18 || request.command == 0x1A))
        ++downloads;
    engine->ClearRequestLog();
    return downloads;
  }

  using Script = std::function<void(TFormFaseSequenza&)>;
  // The next phase dialog runs `script`, then OK unless the script ends the dialog itself.
  void QueuePhaseDialog(Script script, bool ok = true) {
    prompt.QueueDialog(QStringLiteral("FormFaseSequenza"), [script, ok](QDialog& dialog) {
      auto& phase = static_cast<TFormFaseSequenza&>(dialog);
      script(phase);
      if (ok) qyl::test::Press(dialog, "ButtonOk");
    });
  }
  static void Choose(QComboBox* combo, int data) {
    const int index = combo->findData(data);
    ASSERT_GE(index, 0) << combo->objectName().toStdString() << " holds no " << data;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }

  QMenu popup;
  std::unique_ptr<TSequencePage> page;
};
