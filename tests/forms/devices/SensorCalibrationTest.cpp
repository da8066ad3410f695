// Sensor calibration against the simulated sensor module: the choice, the steps the module leads
// (with a refused one), the finish and reset answers, the failures and a cancelled step.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "data/TMsDevice.h"
#include "forms/devices/SensorCalibration.h"
#include "forms/devices/TFormCalibraSensore.h"
#include "forms/common/NumberFormat.h"
#include "tests/forms/support/PageFixture.h"
#include "translator/TTranslator.h"
#include "ui_TFormCalibraSensore.h"

namespace {

using qyl::PromptIcon;
using qyl::sim::SimCalibrationKnobs;
using qyl::test::Press;

constexpr uint8_t kSensorModule = 3;
// DefinizioneSensori rows: the pH probe is probe 1, the redox probe probe 3.
constexpr int kPhRow = 1;
constexpr int kRedoxRow = 3;

// Fixture for whole calibration runs. Open prepares the simulated module, Choose and QueueStep
// queue dialog scripts in the order the dialogs will appear, and Run then plays them. The step
// scripts append to steps and references, so the tests compare what was shown after Run has
// returned.
class SensorCalibrationTest : public qyl::test::PageFixture {
 protected:
  // The sensor is selected before the knobs are set, because the knobs are stored for the probe
  // that the selection yields. The trace is skipped last, so that Writes() begins with the
  // calibration's own commands.
  void Open(int sensorRow, const SimCalibrationKnobs& knobs) {
    Start();
    module->SelectSensor(sensorRow);
    engine->SetCalibrationKnobs(kSensorModule, static_cast<uint8_t>(module->SelectedSensorProbe), knobs);
    trace->Skip();
  }
  // The script keeps the bare pointer until Run plays it, so the button name must outlive this
  // call; the tests pass literals.
  void Choose(const char* button) {
    prompt.QueueDialog("FormSceltaCal", [button](QDialog& dialog) { Press(dialog, button); });
  }
  // A step dialog: what it showed, then the script's entry (none keeps the shown reference).
  void QueueStep(std::optional<QString> entry = std::nullopt, std::function<void()> during = {}) {
    // Entry and during are captured by value, since the script runs inside Run, long after
    // QueueStep has returned.
    prompt.QueueDialog("FormCalibraSensore", [this, entry, during](QDialog& dialog) {
      Ui::TFormCalibraSensore& form = static_cast<TFormCalibraSensore&>(dialog).Form();
      // The label and the reference are recorded before the entry is applied, so references holds
      // what the dialog proposed and not what the script typed.
      steps.push_back(form.LabelPasso->text());
      references.push_back(form.EditCalibrato->text());
      if (entry) form.EditCalibrato->SetDouble(entry->toDouble());
      // Runs while the step is still open and before it is confirmed, which lets a test change the
      // bus in the middle of a step.
      if (during) during();
      Press(dialog, "ButtonConferma");
    });
  }
  void Run() { qyl::devices::RunSensorCalibration(*module, place.get()); }
  QString Composed(int id, int code) const { return ReplaceFirstPlaceholder(Text(id), QString::number(code)); }
  // The expected progress line, for example the two texts around the numbers as "490-text 1
  // 320-text 3" for the first of three steps.
  QString StepLine(int step, int of) const { return QStringLiteral("%1 %2 %3 %4").arg(Text(490)).arg(step).arg(Text(320)).arg(of); }
  void ExpectOneMessage(PromptIcon icon, const QString& text) {
    // A wrong count leaves this helper at once, so index 0 is not read from an empty list; the
    // calling test still goes on.
    ASSERT_EQ(prompt.Messages().size(), 1);
    EXPECT_EQ(prompt.Messages()[0].icon, icon);
    EXPECT_EQ(prompt.Messages()[0].text, text);
    EXPECT_EQ(prompt.Messages()[0].caption, Text(485));
  }
  using Lines = std::vector<std::string>;

  QStringList steps;
  QStringList references;
};

// A complete run sends one start command, one command for each confirmed step and one finish
// command. The middle number of the tail tells them apart: 0 starts, 1 carries a value, 2
// finishes.
TEST_F(SensorCalibrationTest, ThreeStepsAreShownInTurnAndFinish) {
  Open(kPhRow, {.steps = 3, .references = {400, 700, 1000}});
  Choose("ButtonCalibraSensore");
  QueueStep();
  QueueStep(QStringLiteral("7.004"));  // rounded to the raw 700
  // 9.996 is 999.6 hundredths and rounds up to the raw 1000, so entries are rounded and not cut
  // off.
  QueueStep(QStringLiteral("9.996"));
  Run();
  EXPECT_EQ(steps, QStringList({StepLine(1, 3), StepLine(2, 3), StepLine(3, 3)}));
  EXPECT_EQ(references[0].toDouble(), 4.0);
  EXPECT_EQ(references[1].toDouble(), 7.0);
  // The last two numbers are the raw value, low byte first: 400 = 1 * 256 + 144, 700 = 2 * 256 +
  // 188 and 1000 = 3 * 256 + 232.
  EXPECT_EQ(Writes(), (Lines{"SensorModule command 131 1 0 0 0", "SensorModule command 131 1 1 144 1",
                             "SensorModule command 131 1 1 188 2", "SensorModule command 131 1 1 232 3",
                             "SensorModule command 131 1 2 0 0"}));
  ExpectOneMessage(PromptIcon::None, Text(479));
  EXPECT_FALSE(engine->CalibrationState(kSensorModule, 1).calibrating);
}

TEST_F(SensorCalibrationTest, ARefusedStepIsShownAgainWithTheModulesReference) {
  Open(kPhRow, {.steps = 2, .references = {400, 700}, .refuseStep = 2, .refuseCode = 5});
  Choose("ButtonCalibraSensore");
  // Three scripts for two steps: the refused second step opens its dialog once more and needs a
  // script of its own.
  for (int i = 0; i < 3; ++i) QueueStep();
  Run();
  EXPECT_EQ(steps, QStringList({StepLine(1, 2), StepLine(2, 2), StepLine(2, 2)}));
  EXPECT_EQ(references[2].toDouble(), 7.0);
  // The refusal is reported between the two showings of step 2 and does not end the run, so the
  // finish message still follows.
  ASSERT_EQ(prompt.Messages().size(), 2);
  EXPECT_EQ(prompt.Messages()[0].icon, PromptIcon::Error);
  EXPECT_EQ(prompt.Messages()[0].text, Composed(488, 5));
  EXPECT_EQ(prompt.Messages()[1].text, Text(479));
  // The refused attempt leaves no entry behind: each step's value is kept once.
  EXPECT_EQ(engine->CalibrationState(kSensorModule, 1).values, (std::vector<int16_t>{400, 700}));
}

TEST_F(SensorCalibrationTest, NoStepsEndWithMinusFourAndNoStepDialog) {
  Open(kPhRow, {.steps = 0});
  for (const int8_t count : {0, -1}) {
    // Replaces the knobs given to Open on each pass, so zero and a negative count are both shown
    // to give code -4.
    engine->SetCalibrationKnobs(kSensorModule, 1, {.steps = count});
    Choose("ButtonCalibraSensore");
    Run();
    EXPECT_EQ(prompt.Messages().back().icon, PromptIcon::Error);
    // The count is widened to int because an int8_t would be printed as a character.
    EXPECT_EQ(prompt.Messages().back().text, Composed(487, -4)) << int{count};
    // One start command on each pass: Writes() hands out what was traced since its previous call,
    // so the first pass does not show up in the second.
    EXPECT_EQ(Writes(), Lines{"SensorModule command 131 1 0 0 0"});
  }
  EXPECT_EQ(prompt.Dialogs(), (QStringList{"FormSceltaCal", "FormSceltaCal"}));
}

TEST_F(SensorCalibrationTest, FinishAndResetAnswersHaveTheirMessages) {
  // One run through the choice dialog: the button pressed, the module's answers, and the single
  // message that must close the run.
  struct Case {
    const char* button;
    SimCalibrationKnobs knobs;
    PromptIcon icon;
    QString text;
  };
  Open(kPhRow, {});
  const Case cases[] = {
      {"ButtonCalibraSensore", {.steps = 1, .finishCode = 2}, PromptIcon::None, Text(489)},
      {"ButtonCalibraSensore", {.steps = 1, .finishCode = 9}, PromptIcon::None, Composed(487, 9)},
      {"ButtonResettaCalibrazione", {.steps = 0}, PromptIcon::None, Text(479)},
      {"ButtonResettaCalibrazione", {.steps = 0, .resetCode = 7}, PromptIcon::None, Composed(487, 7)},
  };
  for (const Case& c : cases) {
    engine->SetCalibrationKnobs(kSensorModule, 1, c.knobs);
    Choose(c.button);
    // The step count also tells the paths apart: the calibration rows have one step and need a
    // step script, while the reset rows have none and need an answer to the question.
    if (c.knobs.steps > 0)
      QueueStep();
    else
      prompt.QueueAnswer(qyl::pbYes);
    // Messages pile up over the cases, so the count before the run is the base for expecting
    // exactly one more.
    const qsizetype shown = prompt.Messages().size();
    Run();
    ASSERT_EQ(prompt.Messages().size(), shown + 1) << c.button;
    EXPECT_EQ(prompt.Messages().back().icon, c.icon);
    EXPECT_EQ(prompt.Messages().back().text, c.text);
  }
  // Both reset rows count, including the one answered with code 7.
  EXPECT_EQ(engine->CalibrationState(kSensorModule, 1).resets, 2);
  ASSERT_EQ(prompt.Questions().size(), 2);
  EXPECT_EQ(prompt.Questions()[0].text, Text(780));
  EXPECT_EQ(prompt.Questions()[0].defaultButton, qyl::pbNo);
}

TEST_F(SensorCalibrationTest, AClosedChoiceOrAResetAnsweredNoSendsNothing) {
  Open(kPhRow, {});
  Run();  // the choice closed with its window button
  Choose("ButtonResettaCalibrazione");
  prompt.QueueAnswer(qyl::pbNo);
  Run();
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(prompt.Messages().isEmpty());
  // The question comes from the second run alone; closing the choice asks nothing.
  EXPECT_EQ(prompt.Questions().size(), 1);
}

TEST_F(SensorCalibrationTest, ACancelledStepSendsNothingMore) {
  Open(kPhRow, {.steps = 3, .references = {400, 700, 1000}});
  Choose("ButtonCalibraSensore");
  QueueStep();  // the second step has no script: cancelled
  Run();
  EXPECT_EQ(Writes(), (Lines{"SensorModule command 131 1 0 0 0", "SensorModule command 131 1 1 144 1"}));
  EXPECT_TRUE(prompt.Messages().isEmpty());
  // Cancelling sends no finish command, so the module stays in calibration after the dialogs are
  // gone.
  EXPECT_TRUE(engine->CalibrationState(kSensorModule, 1).calibrating);
}

TEST_F(SensorCalibrationTest, FailuresEndWithTheirCodes) {
  Open(kPhRow, {.steps = 2, .references = {400, 700}});
  // The module is missing from the start.
  const int address = module->SelectedSensorAddress;
  // The address is changed behind the selection so that no module answers there; the saved one is
  // put back before the next failure is tried.
  module->SelectedSensorAddress = 7;
  Choose("ButtonCalibraSensore");
  Run();
  EXPECT_EQ(prompt.Messages().back().text, Composed(487, -2));
  module->SelectedSensorAddress = address;
  // The start exchange is refused.
  engine->ChangeFaults(kSensorModule, [](qyl::sim::SimFaults& faults) { faults.codeAnswers = 1; });
  // The fault covers a single exchange: this run's start is refused, while the start of the next
  // run gets through.
  Choose("ButtonCalibraSensore");
  Run();
  EXPECT_EQ(prompt.Messages().back().text, Composed(487, -3));
  EXPECT_EQ(prompt.Messages().back().icon, PromptIcon::Error);
  // The module leaves the bus while the first step waits.
  trace->Skip();
  Choose("ButtonCalibraSensore");
  // The device is deleted before the script confirms the step, so the confirmed value finds no
  // module and the trace ends with the start command.
  QueueStep(std::nullopt, [this] { module->Sensore->DeleteSelectedDevice(); });
  Run();
  EXPECT_EQ(prompt.Messages().back().text, Composed(487, -5));
  EXPECT_EQ(Writes(), Lines{"SensorModule command 131 1 0 0 0"});
}

TEST_F(SensorCalibrationTest, ARedoxReferenceIsSignedAndTheEntryStaysInTheRange) {
  Open(kRedoxRow, {.steps = 1, .references = {-200}});
  Choose("ButtonCalibraSensore");
  QueueStep();
  Run();
  EXPECT_EQ(references[0].toDouble(), *qyl::devices::CalibrationUserValue(*module, -200));
  EXPECT_LT(references[0].toDouble(), 0);
  // Negative values travel as 16-bit two's complement: -200 is 65336 = 255 * 256 + 56, sent as 56
  // and 255.
  EXPECT_EQ(Writes(), (Lines{"SensorModule command 131 3 0 0 0", "SensorModule command 131 3 1 56 255",
                             "SensorModule command 131 3 2 0 0"}));
  // -900 is held at the lower limit of -600 before it is turned into the unsigned form.
  EXPECT_EQ(qyl::devices::CalibrationRawValue(*module, -900), 65536 - 600);
  module->SelectSensor(kPhRow);
  struct Case {
    double value;
    uint16_t raw;
  };
  // 2.30 * 100 falls just under 230 in binary floating point, so cutting off would give 229. The
  // entries 20 and -3 are held at the ends of the range, 1400 and 0.
  for (const Case c : {Case{2.30, 230}, Case{7.004, 700}, Case{20, 1400}, Case{-3, 0}})
    EXPECT_EQ(qyl::devices::CalibrationRawValue(*module, c.value), c.raw) << c.value;
}

TEST_F(SensorCalibrationTest, TheStepDialogShowsTheLiveValueAndItsUnit) {
  Open(kPhRow, {});
  TFormCalibraSensore dialog(*module);
  Ui::TFormCalibraSensore& form = dialog.Form();
  EXPECT_EQ(dialog.objectName(), "FormCalibraSensore");
  EXPECT_EQ(dialog.windowTitle(), Text(485));
  EXPECT_EQ(form.LabelUM1->text(), "pH");
  EXPECT_EQ(form.LabelUM2->text(), "pH");
  EXPECT_EQ(form.LabelValoreLetto->text(), qyl::forms::FormatFixed(module->GetSelectedSensorValue(), 15, 2));
  EXPECT_TRUE(form.LabelValoreLetto->isReadOnly());
  EXPECT_EQ(dialog.TimerRefreshSensore->interval(), 2000);
  // The refresh timer already runs once the dialog is constructed; nothing here shows or executes
  // it.
  EXPECT_TRUE(dialog.TimerRefreshSensore->isActive());
  EXPECT_EQ(form.EditCalibrato->GetPrecision(), 0.05);
}

}  // namespace
