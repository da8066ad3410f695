// Sensor programs against the simulator: inserting, duplicating and deleting, the reference curve's
// lifecycle, and the level program's times, each as the writes it makes.
#include <QComboBox>
#include <QPushButton>
#include <QTimeEdit>

#include "forms/common/RowTabs.h"
#include "forms/common/TFormCurvaRif.h"
#include "forms/devices/SensorPrograms.h"
#include "tests/forms/devices/SensorPageFixture.h"

namespace {

using qyl::test::Press;

// Runs the program actions of the sensor page and checks the exact order of the writes, because a
// row changes meaning field by field. SensoreControllo holds the sensor in its low seven bits,
// with 127 for a free row, and 128 on top when Riferimento is a curve number. The helpers switch a
// program between its reference and a curve and script the curve dialog; a test then compares
// Writes(), which empties the record on each call. The last test checks the coding rules alone,
// without a page.
class SensorProgramTest : public SensorPageTest {
 protected:
  // Both radio buttons share RadioButtonRifClick, which has to read the choice from the buttons,
  // so the button is checked before the call.
  void ChooseCurve() {
    Form().RadioButtonCurva->setChecked(true);
    page->RadioButtonRifClick();
  }
  void ChooseReference() {
    Form().RadioButtonRif->setChecked(true);
    page->RadioButtonRifClick();
  }
  // The script is queued before the action that opens the dialog and runs later, so it captures ok
  // by value.
  void QueueCurveDialog(bool ok) {
    prompt.QueueDialog("FormCurvaRif", [ok](QDialog& dialog) {
      if (ok) Press(dialog, "ButtonOk");
    });
  }
};

TEST_F(SensorProgramTest, InsertWritesTheNewProgramWithItsSensorLast) {
  Open(kTemperature);
  // The sensor is written last so that the row still counts as free until its other fields are in
  // place. The new program takes row 7 with the raw reference 250, which is 25.0 degrees.
  page->ActionProgInsertExecute();
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[7] Riferimento=250", "MainUnit ProgrammiUscite[7] DeltaMin=0",
                             "MainUnit ProgrammiUscite[7] DeltaMax=0", "MainUnit ProgrammiUscite[7] TempoMaxAttivazione=0",
                             "MainUnit ProgrammiUscite[7] SensoreControllo=0"}));
  EXPECT_EQ(page->SensorProgramRow(), 7);
  EXPECT_EQ(TabRows(*Form().TabControlProgSensoriA), (std::vector<int>{0, 2, 3, 7}));
  EXPECT_EQ(Form().TabControlProgSensoriA->currentIndex(), 3);

  page->ActionTemperaturaExecute(kLevel);
  // Row 7 is now taken, so the level program goes to row 8. Its reference is a state number,
  // starting at 1, and its sensor is 5.
  page->ActionProgInsertExecute();
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[8] Riferimento=1", "MainUnit ProgrammiUscite[8] DeltaMin=0",
                             "MainUnit ProgrammiUscite[8] DeltaMax=0", "MainUnit ProgrammiUscite[8] TempoMaxAttivazione=0",
                             "MainUnit ProgrammiUscite[8] SensoreControllo=5"}));
}

TEST_F(SensorProgramTest, ANewProgramOnAFahrenheitSensorShowsNoDifferences) {
  Open(kTemperature);
  Form().ComboBoxUM->setCurrentIndex(1);
  page->ComboBoxUMChange();
  page->ActionProgInsertExecute();
  // The raw differences are 0 and must show as 0 in Fahrenheit too; converting them like a
  // temperature would show 32.
  EXPECT_EQ(Form().EditDeltaMin->GetDouble(), 0);
  EXPECT_EQ(Form().EditDeltaMax->GetDouble(), 0);
  EXPECT_EQ(Form().EditDeltaMax->MinValue(), 0);
  // A difference whose raw form passes one byte is refused.
  double value = Form().EditDeltaMax->MaxValue() + 1;
  bool abort = false;
  // This call discards the insert's writes, so the list below holds what the difference handler
  // wrote.
  Writes();
  page->EditDeltaMinDataChange(Form().EditDeltaMax, value, 0, abort);
  EXPECT_TRUE(abort);
  // The handler picks the field from the control it is given. A difference of 1.8 degrees
  // Fahrenheit is 1.0 Celsius, stored as 10 tenths.
  value = 1.8;
  abort = false;
  page->EditDeltaMinDataChange(Form().EditDeltaMax, value, 0, abort);
  EXPECT_FALSE(abort);
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[7] DeltaMax=10"}));
}

TEST_F(SensorProgramTest, WithEveryRowUsedInsertAndDuplicateShowTheirMessageAndWriteNothing) {
  Open(kPh);
  // Rows 0 to 6 are in use at the start, so nine inserts fill rows 7 to 15 and leave none free.
  for (int i = 0; i < 9; ++i) page->ActionProgInsertExecute();
  Writes();
  page->ActionProgInsertExecute();
  page->ActionProgDuplicateExecute();
  EXPECT_TRUE(Writes().empty());
  ASSERT_EQ(prompt.Messages().size(), 2);
  EXPECT_EQ(prompt.Messages().at(0).text, Text(262));
  EXPECT_EQ(prompt.Messages().at(0).caption, Text(263));
}

TEST_F(SensorProgramTest, DuplicateCopiesTheRowRawWithTheSensorLast) {
  Open(kTemperature);
  ShowProgram(*Form().TabControlProgSensoriA, 2);
  // The copy takes over the curve number 0 and the value 128, curve mode on sensor 0, so it shares
  // the curve with its source and no curve point is written.
  page->ActionProgDuplicateExecute();
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[7] Riferimento=0", "MainUnit ProgrammiUscite[7] DeltaMin=3",
                             "MainUnit ProgrammiUscite[7] DeltaMax=4", "MainUnit ProgrammiUscite[7] TempoMaxAttivazione=0",
                             "MainUnit ProgrammiUscite[7] SensoreControllo=128"}));
  EXPECT_EQ(page->SensorProgramRow(), 7);
}

TEST_F(SensorProgramTest, DeleteFreesTheProgramItsLinksAndAnUnsharedCurve) {
  Open(kTemperature);
  ShowProgram(*Form().TabControlProgSensoriA, 2);
  prompt.QueueAnswer(qyl::pbNo);
  page->ActionProgDeleteExecute();
  EXPECT_TRUE(Writes().empty());

  prompt.QueueAnswer(qyl::pbYes);
  // The row is first taken from its sensor with the curve bit still set (128 + 127 = 255), then
  // gets a plain reference, then drops the bit and is free at 127. The link of the program is
  // freed after that with 63.
  page->ActionProgDeleteExecute();  // program 3 keeps curve 0
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[2] SensoreControllo=255", "MainUnit ProgrammiUscite[2] Riferimento=250",
                             "MainUnit ProgrammiUscite[2] SensoreControllo=127",
                             "MainUnit UsciteProgrammiSensori[2] Programma=63"}));
  EXPECT_EQ(TabRows(*Form().TabControlProgSensoriA), (std::vector<int>{0, 3}));
  ShowProgram(*Form().TabControlProgSensoriA, 3);
  prompt.QueueAnswer(qyl::pbYes);
  // Program 3 was the last user of curve 0, so the curve is freed too, after the program has let
  // go of it. It had no link, so no link row is written.
  page->ActionProgDeleteExecute();
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[3] SensoreControllo=255", "MainUnit ProgrammiUscite[3] Riferimento=250",
                             "MainUnit ProgrammiUscite[3] SensoreControllo=127", "MainUnit CurveRiferimenti[0][0]=-32768"}));
  EXPECT_EQ(prompt.Questions().at(0).text, Text(264));
}

TEST_F(SensorProgramTest, CurveModeTakesTheFirstFreeCurveAndCancelGivesItBack) {
  Open(kTemperature);
  // Curve 0 is in use, so the program is given curve 1 before the dialog opens. Cancelling
  // restores the reference 250 first and then the sensor value without the curve bit.
  ChooseCurve();  // no script: the dialog is cancelled
  EXPECT_EQ(prompt.Dialogs(), QStringList{"FormCurvaRif"});
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[0] SensoreControllo=128", "MainUnit ProgrammiUscite[0] Riferimento=1",
                             "MainUnit ProgrammiUscite[0] Riferimento=250", "MainUnit ProgrammiUscite[0] SensoreControllo=0"}));
  EXPECT_TRUE(Form().RadioButtonRif->isChecked());
  EXPECT_EQ(page->ReferenceCurveRow(), -1);

  QueueCurveDialog(true);
  ChooseCurve();
  const std::vector<std::string> writes = Writes();
  // Two writes put the program in curve mode and twelve store the curve's points, 1 to 11 first
  // and then 0, each starting from the old reference 250.
  ASSERT_EQ(writes.size(), 2u + 12u);
  EXPECT_EQ(writes[2], "MainUnit CurveRiferimenti[1][1]=250");
  EXPECT_EQ(writes.back(), "MainUnit CurveRiferimenti[1][0]=250");  // point 0 marks the curve used, last
  EXPECT_TRUE(Form().ButtonModificaCurva->isVisibleTo(page.get()));

  ChooseReference();  // an unshared curve is freed
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[0] Riferimento=250", "MainUnit ProgrammiUscite[0] SensoreControllo=0",
                             "MainUnit CurveRiferimenti[1][0]=-32768"}));
}

TEST_F(SensorProgramTest, ASharedCurveSurvivesItsProgramLeavingCurveMode) {
  Open(kTemperature);
  ShowProgram(*Form().TabControlProgSensoriA, 3);
  ChooseReference();
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[3] Riferimento=250", "MainUnit ProgrammiUscite[3] SensoreControllo=0"}));
}

TEST_F(SensorProgramTest, WithoutAFreeCurveTheProgramStaysOnItsReference) {
  Open(kTemperature);
  ShowProgram(*Form().TabControlProgSensoriA, 0);
  // Each round inserts a program and stores a curve for it with Ok. With curve 0 already in use,
  // the fourth curve is then the last one.
  for (int i = 0; i < 3; ++i) {  // curves 1 to 3 stored by three new programs
    page->ActionProgInsertExecute();
    QueueCurveDialog(true);
    ChooseCurve();
  }
  ShowProgram(*Form().TabControlProgSensoriA, 0);
  Writes();
  ChooseCurve();
  EXPECT_TRUE(Writes().empty());
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages().at(0).text, Text(268));
  EXPECT_EQ(prompt.Messages().at(0).caption, Text(267));
  EXPECT_TRUE(Form().RadioButtonRif->isChecked());
}

TEST_F(SensorProgramTest, ACurveRowBeyondTheTableIsNotValidAndKeepsTheConnection) {
  Open(kRedox);
  EXPECT_EQ(page->ReferenceCurveRow(), 9);
  Form().ButtonModificaCurva->click();
  EXPECT_TRUE(Writes().empty());
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages().at(0).text, Text(266));
  EXPECT_EQ(prompt.Messages().at(0).caption, Text(213));
  EXPECT_TRUE(prompt.Dialogs().isEmpty());
  EXPECT_EQ(moduleHost.disconnects, 0);
  EXPECT_TRUE(module->IsConnected());
}

TEST_F(SensorProgramTest, MaximumTimeKeepsBits12And13AndRefusesNineHours) {
  Open(kLevel);
  struct Case {
    QTime time;
    const char* write;  // nullptr: nothing written
    QTime shown;
  };
  // The stored value holds 0x5000: bit 14 for a count in minutes and bit 12, which must survive.
  // So 16:41 is written as 20480 + 16 = 20496, dropping the 41 seconds that the control still
  // shows. The cases build on each other: the refused nine hours fall back to the 20 minutes set
  // before.
  const Case cases[] = {
      {QTime(0, 16, 41), "MainUnit ProgrammiUscite[4] TempoMaxAttivazione=20496", QTime(0, 16, 41)},
      {QTime(0, 20, 0), "MainUnit ProgrammiUscite[4] TempoMaxAttivazione=20500", QTime(0, 20, 0)},
      {QTime(9, 0, 0), nullptr, QTime(0, 20, 0)},
  };
  for (const Case& c : cases) {
    Form().TimeMaxProg->setTime(c.time);
    EXPECT_EQ(Writes(), c.write ? Lines({c.write}) : Lines({})) << c.time.toString().toStdString();
    EXPECT_EQ(Form().TimeMaxProg->time(), c.shown);
  }
}

TEST_F(SensorProgramTest, MinimumDurationAndStateWriteTheirFields) {
  Open(kLevel);
  // An entry above the range is cut to 250 instead of being refused. The state box counts from 0
  // and the field from 1, so index 2 is written as 3.
  Form().NumericMinProg->SetDouble(300);
  page->NumericMinProgExit();
  EXPECT_EQ(Form().NumericMinProg->GetDouble(), 250);
  Form().ComboLivello->setCurrentIndex(2);
  page->ComboLivelloChange();
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[4] DeltaMin=250", "MainUnit ProgrammiUscite[4] Riferimento=3"}));

  page->ActionTemperaturaExecute(kFlood);  // shown, the flood program loses the time it may not hold
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[5] TempoMaxAttivazione=0"}));
  Form().ComboLivello->setCurrentIndex(0);
  page->ComboLivelloChange();
  EXPECT_EQ(Writes(), Lines({"MainUnit ProgrammiUscite[5] Riferimento=1"}));
}

TEST(SensorProgramRules, TimeCodesDurationsAndTabCaptions) {
  using namespace qyl::devices;
  // A short time is coded in seconds, and the second argument supplies the bits to keep. At
  // 8:59:59 the code changes to 8 * 60 + 59 = 539 minutes with bit 14 set.
  EXPECT_EQ(MaxActivationCode(QTime(0, 0, 30), 0x3000), 0x3000 | 30);
  EXPECT_EQ(MaxActivationCode(QTime(8, 59, 59), 0), 0x4000 | 539);  // whole minutes
  EXPECT_FALSE(MaxActivationCode(QTime(9, 0, 0), 0).has_value());
  EXPECT_EQ(MinimumDuration(12.9), 12);
  EXPECT_EQ(MinimumDuration(-4), 0);
  // The five leading spaces are added once even if the caption has them, and removed when the flag
  // is off, so a caption can be passed through again and again.
  EXPECT_EQ(qyl::forms::ProgramTabCaption("Program 1", true), "     Program 1");
  EXPECT_EQ(qyl::forms::ProgramTabCaption("     Program 1", true), "     Program 1");
  EXPECT_EQ(qyl::forms::ProgramTabCaption("     Program 1", false), "Program 1");
}

}  // namespace
