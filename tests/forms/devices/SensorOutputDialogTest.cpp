// The output-link dialog of a sensor program against the device-pages installation, and the
// windowless decisions of the program outputs: link bytes, free rows, names and the actions offered.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/layouts/SensorTables.h"
#include "forms/common/UnitOutputs.h"
#include "forms/devices/SensorOutputLinks.h"
#include "forms/devices/TFormSensoreA.h"
#include "tests/forms/support/PageFixture.h"
#include "ui_TFormSensoreA.h"

namespace {

using qyl::test::Press;
using namespace qyl::devices;
using Lines = std::vector<std::string>;

// DefinizioneSensori rows: a pH probe and a level switch.
constexpr int kPhRow = 1;
constexpr int kLevelRow = 5;

// Searches the first device and returns a reference into the installation, so a change made
// through it alters the simulated data. An unknown name throws, which fails the test instead of
// leaving the data as it was.
qyl::sim::SimItem& Item(qyl::sim::SimInstallation& system, const char* name) {
  for (qyl::sim::SimItem& item : system.devices[0].items)
    if (item.name == name) return item;
  throw std::runtime_error(name);
}

QStringList Entries(const QComboBox& combo) {
  QStringList entries;
  for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
  return entries;
}

// Fixture for the link dialog. Open connects and selects a sensor; RunDialog then plays a script
// on one link row, and the tests read the result from the trace, where each written field is one
// line.
class SensorOutputDialogTest : public qyl::test::PageFixture {
 protected:
  // The change is handed to Start, so that the altered installation is in place before a sensor is
  // selected. Skipping the trace afterwards leaves just the dialog's writes for Writes().
  void Open(int sensorRow = kPhRow, const Change& change = {}) {
    Start(change);
    module->SelectSensor(sensorRow);
    trace->Skip();
  }
  // The dialog on a link row of program 1, run to the end of the script.
  int RunDialog(int row, const std::function<void(Ui::TFormSensoreA&, QDialog&)>& script) {
    TFormSensoreA dialog(*module, row, 1);
    // The script may be captured by reference here because the dialog runs before this method
    // returns.
    prompt.QueueDialog("FormSensoreA", [&script](QDialog& d) { script(static_cast<TFormSensoreA&>(d).Form(), d); });
    return qyl::Prompt().RunDialog(dialog);
  }
  TMsBaseData& Links() { return *FindItem(*module->Master, "UsciteProgrammiSensori"); }
};

TEST_F(SensorOutputDialogTest, AUsedLinkShowsItsUnitOutputAndStates) {
  Open();
  TFormSensoreA dialog(*module, 1, 1);
  Ui::TFormSensoreA& form = dialog.Form();
  EXPECT_EQ(dialog.windowTitle(), Text(283));
  EXPECT_EQ(form.LabelUP->text(), Text(285));
  EXPECT_EQ(Entries(*form.ComboAttivazione), (QStringList{Text(287), Text(288)}));
  EXPECT_EQ(Entries(*form.ComboLivello), (QStringList{Text(290), Text(291)}));
  // The unit at address 9 lies beyond the slave identifiers.
  EXPECT_EQ(Entries(*form.ComboUP), (QStringList{module->MakePowerUnitLabel("Reef lights", 0),
                                                 module->MakePowerUnitLabel("-", 1)}));
  EXPECT_EQ(form.ComboUP->currentIndex(), 0);
  EXPECT_EQ(Entries(*form.ComboUscita), (QStringList{"A - Filter", "B - 2", "C - ", "D - ", "E - ", "F - ", "G - ", "H - "}));
  // The link's output number is the list index, so 1 selects "B - 2".
  EXPECT_EQ(form.ComboUscita->currentIndex(), 1);
  EXPECT_EQ(form.ComboLivello->currentIndex(), 0);
  EXPECT_FALSE(form.ComboAttivazione->isHidden());
  // The second unit: six outputs, the sixth named; an output without a name shows its letter and " - ".
  form.ComboUP->setCurrentIndex(1);
  // Setting the index from code does not emit activated, the signal of a user's choice, so the
  // handler that refills the outputs is called directly.
  dialog.ComboUPChange();
  EXPECT_EQ(Entries(*form.ComboUscita), (QStringList{"A - ", "B - ", "C - ", "D - ", "E - ", "F - Skimmer"}));
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SensorOutputDialogTest, OkWritesTheOutputThenTheProgram) {
  Open();
  const int result = RunDialog(4, [](Ui::TFormSensoreA& form, QDialog& dialog) {
    form.ComboUP->setCurrentIndex(1);
    // Emitted by hand for the same reason: without it the output list would still belong to the
    // first unit, and index 5 would not mean its sixth output.
    form.ComboUP->activated(1);
    form.ComboUscita->setCurrentIndex(5);
    form.ComboLivello->setCurrentIndex(1);
    form.ComboAttivazione->setCurrentIndex(1);
    Press(dialog, "ButtonOk");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  // The output byte is 1 * 16 + 5 = 21. The program byte is program 1 plus 128 for the second
  // level entry and 64 for the second activation entry, 193 in all. The program goes last because
  // it is what marks the row as used, so a used row already has its output.
  EXPECT_EQ(Writes(), (Lines{"MainUnit UsciteProgrammiSensori[4] Uscita=21", "MainUnit UsciteProgrammiSensori[4] Programma=193"}));
}

TEST_F(SensorOutputDialogTest, ALevelLinkNeverActsAbove) {
  Open(kLevelRow);
  RunDialog(4, [](Ui::TFormSensoreA& form, QDialog& dialog) {
    EXPECT_TRUE(form.ComboAttivazione->isHidden());
    EXPECT_TRUE(form.LabelAttivazione->isHidden());
    // Sets the hidden list to the entry that would add 64. The program byte must still be plain 1
    // and not 65.
    form.ComboAttivazione->setCurrentIndex(1);
    Press(dialog, "ButtonOk");
  });
  EXPECT_EQ(Writes(), (Lines{"MainUnit UsciteProgrammiSensori[4] Uscita=0", "MainUnit UsciteProgrammiSensori[4] Programma=1"}));
}

TEST_F(SensorOutputDialogTest, NoOutputOrCancelWritesNothing) {
  Open();
  const int result = RunDialog(4, [](Ui::TFormSensoreA& form, QDialog& dialog) {
    form.ComboUscita->setCurrentIndex(-1);
    // Ok without an output reports the error and leaves the dialog open, which is why the same
    // script can go on and cancel it.
    Press(dialog, "ButtonOk");
    form.ComboUscita->setCurrentIndex(2);
    Press(dialog, "ButtonAnnulla");
  });
  EXPECT_EQ(result, QDialog::Rejected);
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].icon, qyl::PromptIcon::Error);
  EXPECT_EQ(prompt.Messages()[0].text, Text(292));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(283));
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SensorOutputDialogTest, WithoutAUnitOnlyCancelIsEnabled) {
  // A single column of slave identifiers leaves no unit to offer, so the unit list is empty and
  // there is nothing to link to.
  Open(kPhRow, [](qyl::sim::SimInstallation& system) { Item(system, "IdentificativiSlave").columns = 1; });
  TFormSensoreA dialog(*module, 4, 1);
  Ui::TFormSensoreA& form = dialog.Form();
  EXPECT_EQ(form.ComboUP->count(), 0);
  for (QWidget* control : {static_cast<QWidget*>(form.ComboUscita), static_cast<QWidget*>(form.ComboLivello),
                           static_cast<QWidget*>(form.ComboAttivazione), static_cast<QWidget*>(form.ButtonOk)})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_TRUE(form.ButtonAnnulla->isEnabled());
}

TEST_F(SensorOutputDialogTest, UnitsFromRowSixteenAreNotOffered) {
  Open(kPhRow, [](qyl::sim::SimInstallation& system) {
    qyl::sim::SimItem& units = Item(system, "DefinizioneCiabatte");
    units.columns = 18;
    units.contents = {8, 1, 0, 6, 2, 0};
    // Each unit takes three bytes: the two units above fill rows 0 and 1, the padding of 255 runs
    // up to byte 48, and the next two units land on rows 16 and 17. A link byte has four bits for
    // the unit, so it cannot name a row above 15.
    units.contents.resize(16 * 3, 255);
    units.contents.insert(units.contents.end(), {8, 1, 0, 6, 2, 0});
  });
  TFormSensoreA dialog(*module, 4, 1);
  ASSERT_EQ(dialog.Form().ComboUP->count(), 2);
  // The item data carries the unit's row, which is what the link needs.
  EXPECT_EQ(dialog.Form().ComboUP->itemData(1).toInt(), 1);
}

TEST_F(SensorOutputDialogTest, LinksAreFoundAndNamedWithoutTouchingTheSelections) {
  Open(kPhRow, [](qyl::sim::SimInstallation& system) {
    // Program 0 also switches unit 2 (beyond the slave identifiers) and unit 5 (not defined);
    // row 5 holds program 40, unused with two programs.
    qyl::sim::SimItem& links = Item(system, "UsciteProgrammiSensori");
    // Pairs of program and output, one for each row. The padding of 255 has 63 in its low six
    // bits, the mark of a free row.
    links.contents = {0, 0x00, 1, 0x01, 0, 0x23, 0, 0x50, 255, 255, 40, 0};
    links.contents.resize(links.byteCount(), 255);
  });
  EXPECT_EQ(ProgramLinkRows(Links(), 0), (std::vector<int>{0, 2, 3}));
  // Free rows carry 63 in the program bits, yet they must not be taken for links of a program 63.
  EXPECT_EQ(ProgramLinkRows(Links(), 63), std::vector<int>{});
  EXPECT_EQ(FirstFreeLinkRow(Links()), 4);
  EXPECT_EQ(FirstUnusedLinkRow(Links(), 2), 4);
  // With 41 programs, program 40 counts as used, so row 5 is no longer a candidate; row 4 is found
  // either way because it is free.
  EXPECT_EQ(FirstUnusedLinkRow(Links(), 41), 4);
  Links().SetVectorField(4, SensorProgramOutput::kProgram, 1);
  // With row 4 taken, row 5 is next for the unused search because 40 is not below 2, whereas the
  // free search passes over it to row 6.
  EXPECT_EQ(FirstUnusedLinkRow(Links(), 2), 5);
  EXPECT_EQ(FirstFreeLinkRow(Links()), 6);
  Writes();

  // Selections other than the first are set so that a lookup which moved them and failed to
  // restore them would show below.
  module->SelectPowerUnit(1);
  module->SelectOutput(3);
  EXPECT_EQ(qyl::forms::LinkOutputText(*module, 0x01), "Reef lights - 2");
  // 0x15 splits into unit 1 and output 5, whose name is Skimmer; the unit itself is named "-".
  EXPECT_EQ(qyl::forms::LinkOutputText(*module, 0x15), "- - Skimmer");
  EXPECT_EQ(qyl::forms::LinkOutputText(*module, 0x23), "???");
  EXPECT_EQ(qyl::forms::LinkOutputText(*module, 0x50), "???");
  EXPECT_EQ(module->SelectedPowerUnit, 1);
  EXPECT_EQ(module->SelectedOutput, 3);
}

TEST(SensorOutputLinks, BytesAndActions) {
  EXPECT_EQ(qyl::forms::LinkOutputByte(1, 5), 0x15);
  EXPECT_EQ(qyl::forms::LinkOutputByte(15, 15), 0xFF);
  // 0xC2 is 0x80 for the state, 0x40 for acting above, and program 2 in the low six bits.
  EXPECT_EQ(LinkProgramByte(2, true, true, false), 0xC2);
  // The last flag marks a level sensor and drops the 0x40, although acting above was asked for.
  EXPECT_EQ(LinkProgramByte(2, false, true, true), 0x02);
  struct Case {
    int program;
    bool linkCurrent;
    bool unused;
    OutputActionStates states;
  };
  // Insert and duplicate need an unused row, modify and remove need a current link, and duplicate
  // needs both. Programs 0 to 62 are valid; 63, the free mark, and -1 turn all four off.
  const Case cases[] = {
      {0, false, true, {true, false, false, false}},   {0, true, true, {true, true, true, true}},
      {0, true, false, {false, false, true, true}},    {62, true, true, {true, true, true, true}},
      {63, true, true, {false, false, false, false}},  {-1, true, true, {false, false, false, false}},
      {0, false, false, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    const OutputActionStates states = SensorOutputActionStates(c.program, c.linkCurrent, c.unused);
    EXPECT_EQ(states.insert, c.states.insert) << c.program << " " << c.linkCurrent;
    EXPECT_EQ(states.duplicate, c.states.duplicate) << c.program << " " << c.linkCurrent;
    EXPECT_EQ(states.modify, c.states.modify) << c.program << " " << c.linkCurrent;
    EXPECT_EQ(states.remove, c.states.remove) << c.program << " " << c.linkCurrent;
  }
}

}  // namespace
