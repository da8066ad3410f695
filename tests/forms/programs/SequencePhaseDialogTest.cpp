// The phase dialog run from the sequences page: each kind's rows, the pickers' limits, the sensor
// kinds' comparisons, a full table and an invalid entry.
#include <QTimeEdit>

#include "controls/TNumericEditEx.h"
#include "forms/common/TimePicker.h"
#include "tests/forms/programs/SequencePageFixture.h"

namespace {

using qyl::forms::PickerSeconds;
using qyl::forms::SetPickerSeconds;

// A row reads sequence, kind, device, a fourth number and value. The fourth number is the
// comparison in a sensor row and the pump in a dosing row.
TEST_F(SequencePageTest, EachKindInsertsItsRowsAfterTheCurrentPhase) {
  struct Case {
    const char* what;
    Script script;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"wait", [](TFormFaseSequenza& d) { SetPickerSeconds(*d.Form().TimeDelay, 3725); }, {{0, 0, 0, 0, 3725}}},
      {"output",
       [](TFormFaseSequenza& d) {
         Choose(d.Form().ComboTipoFase, 1);
         Choose(d.Form().ComboUscita, 4);
         d.Form().ComboLivello->setCurrentIndex(2);
       },
       {{0, 1, 0, 4, 2}}},
      {"analog sensor without maximum time",
       [](TFormFaseSequenza& d) {
         Choose(d.Form().ComboTipoFase, 2);
         // Choose picks an entry by its data, not by its index: the list has two entries, yet 4 is
         // valid and goes into the row unchanged. Analog values are stored in tenths, so 26.5
         // becomes 265.
         Choose(d.Form().ComboConfrontoAnalogico, 4);
         d.Form().EditValoreFase->SetDouble(26.5);
       },
       {{0, 2, 0, 4, 265}}},
      {"analog sensor with maximum time",
       [](TFormFaseSequenza& d) {
         Choose(d.Form().ComboTipoFase, 2);
         d.Form().EditValoreFase->SetDouble(25.0);
         // A time above zero adds a row in front of the sensor row, so this one phase takes two
         // rows.
         SetPickerSeconds(*d.Form().TimeMaxProg, 90);
       },
       {{0, 0, 1, 1, 90}, {0, 2, 0, 3, 250}}},
      {"digital sensor",
       [](TFormFaseSequenza& d) {
         Choose(d.Form().ComboTipoFase, 2);
         Choose(d.Form().ComboSensoreFase, 1);
         // The row stores the state's number and not the list index: index 1 gives the value 2.
         d.Form().ComboValoreFaseDigitale->setCurrentIndex(1);
       },
       {{0, 2, 1, 0, 2}}},
      {"dosing",
       [](TFormFaseSequenza& d) {
         Choose(d.Form().ComboTipoFase, 3);
         Choose(d.Form().ComboPompaDosaggio, 1);
         // Dosing amounts are stored whole, 25 as 25, unlike the tenths of analog sensors.
         d.Form().EditValoreDosaggio->SetDouble(25);
       },
       {{0, 3, 0, 1, 25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    const std::vector<Row> before = SequenceRows(0);
    QueuePhaseDialog(c.script);
    page->ActionStepInsertExecute();
    // The new rows belong between the current first phase and the rest, which must stay in order.
    std::vector<Row> expected = {before[0]};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    expected.insert(expected.end(), before.begin() + 1, before.end());
    EXPECT_EQ(SequenceRows(0), expected);
    EXPECT_EQ(TableDownloads(), 1);
    EXPECT_EQ(module->SelectedSequenceStep, 1);
    ExpectTableInvariants();
    TearDown();
  }
}

TEST_F(SequencePageTest, ModifyingASensorPhaseShowsItAndReplacesItInPlace) {
  Open();
  SelectPhase(3);
  const std::vector<Row> before = SequenceRows(0);
  QueuePhaseDialog([](TFormFaseSequenza& d) {
    EXPECT_TRUE(d.FEditing);
    EXPECT_EQ(d.Form().PageFasi->currentWidget(), d.Form().TabAspettaSensore);
    EXPECT_EQ(d.Form().ComboConfrontoAnalogico->currentData().toInt(), 3);
    // The stored 250 comes back as 25.0, and the maximum time is read from the row before the
    // sensor row.
    EXPECT_DOUBLE_EQ(d.Form().EditValoreFase->GetDouble(), 25.0);
    EXPECT_EQ(PickerSeconds(*d.Form().TimeMaxProg), 600);
    SetPickerSeconds(*d.Form().TimeMaxProg, 0);  // no maximum time: one row
  });
  page->ActionStepModifyExecute();
  // Row 2, the maximum time, is gone, and the sensor row takes its place with its values
  // unchanged.
  EXPECT_EQ(SequenceRows(0), (std::vector<Row>{before[0], before[1], before[3], before[4]}));
  EXPECT_EQ(module->SelectedSequenceStep, 2);
  EXPECT_EQ(TableDownloads(), 1);

  ShowSequence(2);
  SelectPhase(2);  // the last phase of sequence 2, sequence 4 after it
  // The delay is set while the dosing kind is still chosen, so this also shows that changing the
  // kind keeps the picker's value.
  QueuePhaseDialog([](TFormFaseSequenza& d) { SetPickerSeconds(*d.Form().TimeDelay, 30); Choose(d.Form().ComboTipoFase, 0); });
  page->ActionStepModifyExecute();
  EXPECT_EQ(SequenceRows(2), (std::vector<Row>{{2, 2, 1, 0, 2}, {2, 0, 0, 0, 30}})) << "the dose became a wait in its place";
  ExpectTableInvariants();
}

TEST_F(SequencePageTest, PickersKeepTheirLimits) {
  Open();
  QueuePhaseDialog(
      [](TFormFaseSequenza& d) {
        SetPickerSeconds(*d.Form().TimeDelay, 0);
        // A wait lasts at least one second and at most 18 hours: 0 becomes 1, and 19 hours, 68400
        // seconds, become 64800.
        EXPECT_EQ(PickerSeconds(*d.Form().TimeDelay), 1);
        SetPickerSeconds(*d.Form().TimeDelay, 19 * 3600);
        EXPECT_EQ(PickerSeconds(*d.Form().TimeDelay), 64800);
        Choose(d.Form().ComboTipoFase, 2);
        SetPickerSeconds(*d.Form().TimeMaxProg, 0);
        // Zero stays possible here because it means that the sensor phase has no maximum time.
        EXPECT_EQ(PickerSeconds(*d.Form().TimeMaxProg), 0);
        // An analog sensor offers two comparisons. A digital one offers a single entry with data
        // 0, and its state comes from a list instead of the number field.
        EXPECT_EQ(d.Form().ComboConfrontoAnalogico->count(), 2);
        Choose(d.Form().ComboSensoreFase, 1);  // the level probe
        EXPECT_EQ(d.Form().ComboConfrontoAnalogico->count(), 1);
        EXPECT_EQ(d.Form().ComboConfrontoAnalogico->currentData().toInt(), 0);
        EXPECT_FALSE(d.Form().EditValoreFase->isVisibleTo(&d));
        EXPECT_GE(d.Form().ComboValoreFaseDigitale->count(), 2);
      },
      false);
  page->ActionStepInsertExecute();
  EXPECT_EQ(TableDownloads(), 0);
}

TEST_F(SequencePageTest, AFullTableKeepsTheOldPhase) {
  Open([](qyl::sim::SimInstallation& installation) {
    std::vector<Row> rows = {{0, 2, 0, 3, 250}};
    // With the sensor row in front, these waits fill the table to its last row.
    for (int k = 1; k < kTableRows; ++k) rows.push_back({1, 0, 0, 0, k});
    SetTable(installation, rows);
  });
  // A maximum time turns the phase from one row into two, one more than the full table can take.
  // The refusal has to come before the old phase is removed, or that phase would be lost.
  QueuePhaseDialog([](TFormFaseSequenza& d) { SetPickerSeconds(*d.Form().TimeMaxProg, 60); });
  page->ActionStepModifyExecute();
  EXPECT_EQ(prompt.Messages().back().text, Text(795));
  EXPECT_EQ(prompt.Messages().back().caption, Text(794));
  EXPECT_EQ(SequenceRows(0), (std::vector<Row>{{0, 2, 0, 3, 250}}));
  EXPECT_EQ(TableDownloads(), 0);

  QueuePhaseDialog([](TFormFaseSequenza& d) { Choose(d.Form().ComboConfrontoAnalogico, 4); });
  page->ActionStepModifyExecute();  // the same number of rows fits
  EXPECT_EQ(SequenceRows(0), (std::vector<Row>{{0, 2, 0, 4, 250}}));
}

TEST_F(SequencePageTest, AnInvalidEntryKeepsTheDialogOpenAndWritesNothing) {
  Open();
  engine->ChangeFaults(kPumpModule, [](qyl::sim::SimFaults& faults) { faults.absent = true; });
  Poll();
  bool open = false;
  // The script presses OK itself, so the helper must not confirm. QDialog sets its result to
  // Accepted when it is accepted, so another result after the press shows that the entry was
  // refused.
  QueuePhaseDialog([&open](TFormFaseSequenza& d) {
    Choose(d.Form().ComboTipoFase, 3);
    EXPECT_EQ(d.Form().ComboModuloDosaggio->count(), 0) << "the dosing module does not answer";
    qyl::test::Press(d, "ButtonOk");
    open = d.result() != QDialog::Accepted;
  }, false);
  page->ActionStepInsertExecute();
  EXPECT_TRUE(open);
  EXPECT_EQ(prompt.Messages().back().text, Text(793));
  EXPECT_EQ(prompt.Messages().back().caption, Text(794));
  EXPECT_EQ(TableDownloads(), 0);
}

}  // namespace
