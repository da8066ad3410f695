// Pump calibration from the dosing-pump page against the simulated pump module: the start and its
// smallest quantity, the quantity in two bytes, success, refusals, a lost answer and cancelling.
#include <QPushButton>

#include "forms/devices/TFormCalibraPompa.h"
#include "tests/forms/devices/DosingPumpPageFixture.h"
#include "translator/TTranslator.h"
#include "ui_TFormCalibraPompa.h"

namespace {

using qyl::PromptIcon;
using qyl::sim::SimPumpCalibrationKnobs;
using qyl::test::Press;
using Script = std::function<void(Ui::TFormCalibraPompa&, QDialog&)>;

// Plays a whole calibration from the page's action to the pump module. The action asks a question,
// sends the start, and opens the dialog if the start is accepted; a queued script then acts as the
// user inside that dialog. Answers and scripts must be queued before the action is triggered,
// because everything runs within that one call. The outcome is read from three places: the
// commands sent, the messages shown and the simulator's own calibration state.
constexpr const char* kStart = "DosingPumps command 131 0 0 0 0";
// The second number after 131 is the step: 0 starts, 2 carries the quantity, 3 aborts.
constexpr const char* kAbort = "DosingPumps command 131 0 3 0 0";

class PumpCalibrationTest : public DosingPumpPageTest {
 protected:
  // Pump A chosen, its calibration answering by the knobs.
  void OpenPumpA(const SimPumpCalibrationKnobs& knobs = {}) {
    // The knobs are set after the simulator is running and before the pump is chosen; skipping the
    // trace afterwards makes kStart the first line a test sees.
    Open();
    engine->SetPumpCalibrationKnobs(kPumpModule, 0, knobs);
    Choose(1);
    trace->Skip();
  }
  // The script is copied into the queue and runs when the dialog opens, so a temporary lambda may
  // be passed.
  void QueueCalibration(const Script& script) {
    prompt.QueueDialog("FormCalibraPompa", [script](QDialog& dialog) {
      // The cast is unchecked and relies on the dialog name given above belonging to this form
      // type.
      script(static_cast<TFormCalibraPompa&>(dialog).Form(), dialog);
    });
  }
  // Asked and answered Yes.
  void Calibrate() {
    prompt.QueueAnswer(qyl::pbYes);
    Form().ActionPumpCalibration->trigger();
  }
  QString Failure(int code) const { return ReplaceFirstPlaceholder(Text(477), QString::number(code)); }
  void ExpectLastMessage(PromptIcon icon, const QString& text) {
    // A failed ASSERT leaves this helper before back() is called on an empty list, but the calling
    // test goes on.
    ASSERT_FALSE(prompt.Messages().isEmpty());
    EXPECT_EQ(prompt.Messages().back().icon, icon);
    EXPECT_EQ(prompt.Messages().back().text, text);
    EXPECT_EQ(prompt.Messages().back().caption, Text(472));
  }
  qyl::sim::SimPumpCalibrationState State() { return engine->PumpCalibrationState(kPumpModule, 0); }
};

TEST_F(PumpCalibrationTest, StoredQuantityBecomesThePumpsLargestDose) {
  OpenPumpA({.minimum = 25});
  QueueCalibration([this](Ui::TFormCalibraPompa& form, QDialog& dialog) {
    // GetLimit(2) is the lower bound, taken from the pump's minimum, and GetLimit(1) the upper
    // one.
    EXPECT_EQ(form.EditDosatura->GetLimit(2), 25);
    EXPECT_EQ(form.EditDosatura->GetLimit(1), 1000);
    EXPECT_EQ(form.EditDosatura->GetInt(), 40);
    EXPECT_FALSE(form.PanelCalibraPompa->isHidden());
    EXPECT_EQ(form.ButtonConferma->text(), Text(564));
    // The pump is already calibrating while the dialog is open: the start goes out first.
    EXPECT_TRUE(State().calibrating);
    form.EditDosatura->SetInt(300);
    Press(dialog, "ButtonConferma");
  });
  Calibrate();
  EXPECT_EQ(prompt.Questions().front().text, Text(473));
  EXPECT_EQ(prompt.Questions().front().caption, Text(472));
  // The quantity travels low byte first: 300 = 1 * 256 + 44, sent as 44 1.
  EXPECT_EQ(Writes(), (Lines{kStart, "DosingPumps command 131 0 2 44 1"}));
  ExpectLastMessage(PromptIcon::None, Text(479));
  EXPECT_FALSE(State().calibrating);
  EXPECT_EQ(State().quantity, 300);
  EXPECT_EQ(Form().EditManuale->GetLimit(1), 300);
}

TEST_F(PumpCalibrationTest, ARefusedStartShowsItsCodeAndNoDialog) {
  // The answer code is a signed byte: 0xFB is 251, and 251 - 256 gives -5.
  for (const auto& [code, shown] : {std::pair{5, 5}, std::pair{0xFB, -5}}) {
    OpenPumpA({.startCode = static_cast<uint8_t>(code)});
    Calibrate();
    EXPECT_EQ(Writes(), Lines{kStart});
    EXPECT_TRUE(prompt.Dialogs().isEmpty());
    ExpectLastMessage(PromptIcon::Error, Failure(shown));
    // Each pass builds its own page; the framework calls TearDown once more after the body, so it
    // has to bear a second call.
    TearDown();
  }
}

TEST_F(PumpCalibrationTest, AnsweringNoToTheQuestionSendsNothing) {
  OpenPumpA();
  prompt.QueueAnswer(qyl::pbNo);
  Form().ActionPumpCalibration->trigger();
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(prompt.Dialogs().isEmpty());
}

TEST_F(PumpCalibrationTest, AFailedQuantityAbortsTheCalibration) {
  struct Case {
    SimPumpCalibrationKnobs knobs;
    int shown;
  };
  for (const Case& c : {Case{{.quantityCode = 3}, 3}, Case{{.loseQuantityAnswers = 1000}, -7}}) {
    OpenPumpA(c.knobs);
    QueueCalibration([](Ui::TFormCalibraPompa&, QDialog& dialog) { Press(dialog, "ButtonConferma"); });
    Calibrate();
    // Kept in a variable because a second call to Writes() would find the lines already taken.
    const Lines writes = Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), kStart);
    // Just the first and last commands are fixed; how often the quantity is sent in between is
    // left open.
    EXPECT_EQ(writes.back(), kAbort);
    ExpectLastMessage(PromptIcon::Error, Failure(c.shown));
    EXPECT_FALSE(State().calibrating);
    EXPECT_EQ(State().aborts, 1);
    TearDown();
  }
}

TEST_F(PumpCalibrationTest, CancelAsksAndOnlyYesAborts) {
  OpenPumpA();
  QueueCalibration([this](Ui::TFormCalibraPompa&, QDialog& dialog) {
    // The answer is queued right before the press that asks for it; No must leave the dialog open
    // and the pump calibrating.
    prompt.QueueAnswer(qyl::pbNo);
    Press(dialog, "ButtonAnnulla");
    EXPECT_TRUE(State().calibrating);
    EXPECT_EQ(Writes(), Lines{kStart});
    prompt.QueueAnswer(qyl::pbYes);
    Press(dialog, "ButtonAnnulla");
  });
  Calibrate();
  // kStart was already taken by the check inside the script, so the abort stands alone here.
  EXPECT_EQ(Writes(), Lines{kAbort});
  // The question before the start plus one for each press of cancel; index 1 is the first of those
  // two.
  ASSERT_EQ(prompt.Questions().size(), 3);
  EXPECT_EQ(prompt.Questions()[1].text, Text(482));
  EXPECT_EQ(prompt.Questions()[1].caption, Text(472));
  EXPECT_FALSE(State().calibrating);
  EXPECT_EQ(State().aborts, 1);
}

}  // namespace
