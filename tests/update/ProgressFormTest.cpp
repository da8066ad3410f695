// The update progress form, headless: the progress count and bar, the steps and their marks, the
// modes, the confirmed cancel and where it stands as it grows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "prompt/ScriptedPrompt.h"
#include "tests/update/FormsApplication.h"
#include "texts/FakeTexts.h"
#include "update/StepPictures.h"
#include "update/TFormAggiorna.h"

namespace {

// Drives a real update form without a screen and reads back its counters, bar, labels and
// pictures. Texts come from a fake source that answers "text N" for number N, and cancel questions
// go to a scripted prompt. Both are declared ahead of the form, so they are built before it and
// destroyed after it. The tests push the form through modes and steps, feed it progress, and check
// what each call leaves behind. Child widgets are found by object name, so renaming one in the
// form breaks these lookups.
class ProgressFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureFormsApplication(); }

  QLabel* Label(const char* name) { return form.findChild<QLabel*>(name); }
  QProgressBar* Bar() { return form.findChild<QProgressBar*>("ProgressBarAggiornamento"); }
  QString Percent() { return Label("LabelPercentualeAggiornamento")->text(); }
  // Asks whether the label would show if the form did; plain isVisible would be false in the tests
  // that never show the form.
  bool Shows(const char* name) { return Label(name)->isVisibleTo(&form); }
  static bool SamePicture(const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); }

  qyl::FakeTexts texts;
  qyl::ScriptedPrompt prompt;
  TFormAggiorna form;
};

// In step 2 each record adds its value plus 2 for the line end: 10 gives 12, then 20 adds 22 to
// make 34, and 932 brings 66 to exactly 1000.
TEST_F(ProgressFormTest, FirmwareRecordsCountWithTheirLineEnds) {
  form.show();
  form.SetUpdateStep(2);
  form.FProgressTotal = 1000;
  EXPECT_TRUE(form.AddUpdateProgress(0, 0));
  // The bar values fit the whole percentage plus one, capped at 100: 12 of 1000 is 1 and shows 2,
  // 66 is 6 and shows 7, and the full 1000 stays at 100 instead of 101.
  const struct {
    int value, count, bar;
  } steps[] = {{10, 12, 2}, {20, 34, 4}, {30, 66, 7}, {932, 1000, 100}};
  for (const auto& s : steps) {
    EXPECT_TRUE(form.AddUpdateProgress(1, s.value));
    EXPECT_EQ(form.FProgressCount, s.count);
    EXPECT_EQ(Bar()->value(), s.bar);
    EXPECT_EQ(Percent(), QString::number(s.bar) + "%");
  }
  // A first argument of 0 starts the count again, while 1 adds to it.
  form.AddUpdateProgress(0, 0);
  EXPECT_EQ(form.FProgressCount, 0);
  EXPECT_EQ(Bar()->value(), 0);
  EXPECT_EQ(Percent(), "0%");

  // Outside the firmware step a value counts alone; without a total the bar stays at 0.
  form.SetUpdateStep(5);
  // The total of 1000 is still in force, so 10 is one percent and the bar shows 2.
  form.AddUpdateProgress(1, 10);
  EXPECT_EQ(form.FProgressCount, 10);
  EXPECT_EQ(Bar()->value(), 2);
  form.FProgressTotal = 0;
  form.AddUpdateProgress(1, 500);
  EXPECT_EQ(Bar()->value(), 0);

  // Percentages out of range are clamped to 0 and 100, and the call still returns true.
  EXPECT_TRUE(form.SetUpdatePercent(250));
  EXPECT_EQ(Percent(), "100%");
  form.SetUpdatePercent(-3);
  EXPECT_EQ(Percent(), "0%");
}

TEST_F(ProgressFormTest, StepsMoveTheMarkerAndKeepTheirBar) {
  // Whether two controls stand on one row of the form (centred in it, to a pixel).
  const auto sameRow = [](const QWidget* a, const QWidget* b) {
    return std::abs(a->geometry().center().y() - b->geometry().center().y()) <= 1;
  };
  // The first step becomes current without a SetUpdateStep call; the messages are pumped before
  // the positions are compared.
  form.show();
  form.PumpDialogMessages();
  EXPECT_EQ(form.FCurrentStep, 1);
  EXPECT_FALSE(Bar()->isVisibleTo(&form));
  EXPECT_TRUE(sameRow(Label("ImageCurrent"), Label("LabelLoading")));
  EXPECT_LT(Label("ImageCurrent")->x(), Label("LabelLoading")->x());

  form.SetUpdateStep(2);
  EXPECT_TRUE(Bar()->isVisibleTo(&form));
  EXPECT_TRUE(sameRow(Bar(), Label("LabelFirmware")));
  EXPECT_TRUE(sameRow(Label("ImageCurrent"), Label("LabelFirmware")));
  EXPECT_GT(Label("LabelPercentualeAggiornamento")->y(), Bar()->y());
  form.SetUpdatePercent(40);
  form.SetUpdateStep(2);  // already current: nothing is reset
  EXPECT_EQ(Bar()->value(), 40);

  // The total doubles as the number of languages, which is where the 2 in "(1 text 320 2)" comes
  // from.
  form.FProgressTotal = 2;
  form.SetUpdateStep(5);
  form.ShowLanguageCounter(1);
  EXPECT_TRUE(Shows("LabelCurrentLanguage"));
  EXPECT_EQ(Label("LabelCurrentLanguage")->text(), "(1 text 320 2)");
  // Entering step 5 cleared the 40 left by step 2, and showing the counter does not move the bar.
  EXPECT_EQ(Bar()->value(), 0);
  form.SetUpdateStep(6);
  EXPECT_FALSE(Shows("LabelCurrentLanguage"));
  EXPECT_FALSE(Bar()->isVisibleTo(&form));

  form.SetUpdateStep(0);
  EXPECT_FALSE(Shows("ImageCurrent"));
  EXPECT_EQ(form.FCurrentStep, 0);
}

TEST_F(ProgressFormTest, AClosedStepShowsItsMarkEvenAfterAnEarlierFailure) {
  form.SetUpdateStep(2);
  form.SetUpdateStepResult(false);
  EXPECT_TRUE(Shows("ImageFirmware"));
  EXPECT_FALSE(Shows("ImageCurrent"));
  EXPECT_TRUE(SamePicture(Label("ImageFirmware")->pixmap(), qyl::update::FailureMark()));
  EXPECT_EQ(form.FStepResult, 0);

  // Going through step 0 is what makes step 2 new again; setting 2 while it is current would reset
  // nothing, and the failure mark has to be gone before the second result.
  form.SetUpdateStep(0);  // the next device
  form.SetUpdateStep(2);
  EXPECT_FALSE(Shows("ImageFirmware"));
  form.SetUpdateStepResult(true);
  EXPECT_TRUE(SamePicture(Label("ImageFirmware")->pixmap(), qyl::update::DoneMark()));
  EXPECT_EQ(form.FStepResult, 1);
}

// One form runs through the rows in order, so they cannot be rearranged freely: mode 4 sets no
// caption and is expected to show the "text 591" left by mode 3.
TEST_F(ProgressFormTest, ModesShowTheirStepsAndCaptions) {
  const struct {
    int mode;
    const char* caption;
    bool loading, reconnect, downloading, language, selecting;
    const char* languageText;
  } modes[] = {
      {0, "text 588", true, true, true, true, true, "text 318"},
      {1, "text 589", true, false, true, false, false, ""},
      {2, "text 590", true, false, true, true, false, "text 592"},
      {3, "text 591", true, false, true, true, false, "text 318"},
      {4, "text 591", false, false, false, false, false, ""},  // mode 4 keeps the caption
      {5, "text 905", true, false, true, false, false, ""},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    form.SetUpdateMode(m.mode);
    EXPECT_EQ(form.FUpdateMode, m.mode);
    EXPECT_EQ(form.windowTitle(), m.caption);
    EXPECT_EQ(Shows("LabelLoading"), m.loading);
    EXPECT_TRUE(Shows("LabelFirmware"));
    EXPECT_EQ(Shows("LabelReconnect"), m.reconnect);
    EXPECT_EQ(Shows("LabelDownloading"), m.downloading);
    EXPECT_EQ(Shows("LabelLanguage"), m.language);
    EXPECT_EQ(Shows("LabelSelecting"), m.selecting);
    if (m.language) {
      EXPECT_EQ(Label("LabelLanguage")->text(), m.languageText);
    }
  }
}

TEST_F(ProgressFormTest, TheCancelButtonAsksAndAYesStopsTheTransfer) {
  texts.Set(613, "Device %s");
  form.ShowDeviceNumber(3);
  EXPECT_TRUE(Shows("LabelNumDisp"));
  EXPECT_EQ(Label("LabelNumDisp")->text(), "Device 3");

  auto* cancel = form.findChild<QPushButton*>("ButtonAnnulla");
  EXPECT_FALSE(cancel->isVisibleTo(&form));
  // Qt's click() also works on a hidden button, so the empty question list shows that the form
  // itself ignores it.
  cancel->click();  // hidden, as designed: nobody is asked
  EXPECT_TRUE(form.PumpDialogMessages());
  EXPECT_TRUE(prompt.Questions().isEmpty());

  form.show();
  cancel->show();
  prompt.QueueAnswer(qyl::pbNo);
  cancel->click();
  // A No leaves the transfer running, so progress still returns true; after a Yes the next
  // progress call returns false, which tells the sender to stop.
  EXPECT_TRUE(form.AddUpdateProgress(1, 1));
  prompt.QueueAnswer(qyl::pbYes);
  cancel->click();
  EXPECT_FALSE(form.AddUpdateProgress(1, 1));
  ASSERT_EQ(prompt.Questions().size(), 2);
  EXPECT_EQ(prompt.Questions()[0].text, "text 49");
  EXPECT_EQ(prompt.Questions()[0].caption, "text 50");
  EXPECT_EQ(prompt.Questions()[0].icon, qyl::PromptIcon::Question);
  EXPECT_EQ(prompt.Questions()[0].defaultButton, qyl::pbNo);
  EXPECT_TRUE(form.PumpDialogMessages());  // the click was answered once

  // Pumping messages brings a hidden form back, and application modal, so it cannot stay hidden
  // during an update.
  form.hide();
  form.PumpDialogMessages();
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.windowModality() == Qt::ApplicationModal);
}

// With no main window shown the form stands in the middle of its screen and keeps its middle there
// as its steps make it grow; once the user has moved it, it stays where the user put it.
TEST_F(ProgressFormTest, ItStaysCentredAsItGrowsUntilTheUserMovesIt) {
  for (const bool userMoves : {false, true}) {
    SCOPED_TRACE(userMoves ? "moved by the user" : "left where it was put");
    // Each pass takes a fresh form, so a move in one cannot affect the other.
    TFormAggiorna progress;
    progress.show();
    const QPoint middle = progress.screen()->availableGeometry().center();
    if (userMoves) progress.move(progress.pos() + QPoint(-70, 40));
    // Taken after the move and before the step, so the comparison below sees only what the growth
    // does to the position.
    const QRect before = progress.frameGeometry();
    progress.FProgressTotal = 12;
    progress.SetUpdateStep(usLanguages);
    progress.ShowLanguageCounter(12);
    ASSERT_NE(progress.size(), before.size()) << "the step makes it grow";
    if (userMoves)
      EXPECT_EQ(progress.pos(), before.topLeft());
    else
      EXPECT_EQ(progress.frameGeometry().center(), middle);
  }
}

}  // namespace
