// The prompt service: the message boxes answer Enter with their default button, their buttons and
// the text input's read in the program's language, the text input gives back what was typed and
// the file dialog the chosen filter, whose extension a name typed without one gets; the scripted
// service follows the same rules without a window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "prompt/MessageBoxPrompt.h"
#include "prompt/ScriptedPrompt.h"
#include "texts/FakeTexts.h"

namespace {

// Tests the real message boxes by queuing the user's keystrokes before the blocking call that
// opens the window, and the scripted service by queuing its answers.
class PromptTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // QApplication keeps references to argc and argv for as long as it lives, hence the statics.
    // The application is created once and left alive until the process ends.
    static int argc = 1;
    static char name[] = "prompt_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

 protected:
  // Runs `act` on the modal window the next call opens, once its event loop runs.
  static void OnModal(std::function<void(QWidget&)> act) {
    // Must be queued before the call that opens the window, since that call returns only when the
    // window closes; the action therefore has to close it, or the test hangs. The lambda holds its
    // own copy of the action because OnModal has returned by the time it runs. A failed ASSERT
    // leaves only the lambda, not the test.
    QTimer::singleShot(0, [act] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      act(*modal);
    });
  }
};

TEST_F(PromptTest, EnterChoosesTheDefaultButtonOfAQuestion) {
  qyl::MessageBoxPrompt boxes;
  // Trying both buttons as the default shows that Enter follows the argument and not a fixed
  // button or position.
  for (const qyl::PromptButton chosen : {qyl::pbNo, qyl::pbYes}) {
    OnModal([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(boxes.AskWithDefault(qyl::PromptIcon::Question, "Delete?", "Caption", qyl::pbYes | qyl::pbNo, chosen),
              chosen);
  }
  OnModal([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  // Yes is the default here, so the No can only come from Escape.
  EXPECT_EQ(boxes.AskWithDefault(qyl::PromptIcon::Question, "Delete?", "Caption", qyl::pbYes | qyl::pbNo, qyl::pbYes),
            qyl::pbNo)
      << "Escape is No where there is no Cancel";
}

// The buttons read in the program's language, each with its first letter as its access key.
TEST_F(PromptTest, TheButtonsReadInTheProgramsLanguage) {
  qyl::FakeTexts texts;
  texts.Set(183, "OK");
  texts.Set(184, "Annulla");
  texts.Set(496, QString::fromUtf8("Sì"));
  texts.Set(497, "No");
  // Takes only the visible buttons, at any depth in the window, and sorts their texts because the
  // order of buttons depends on the platform's style. The ampersand in a text marks the access
  // key.
  const auto captions = [](QWidget& box) {
    QStringList seen;
    for (const QAbstractButton* button : box.findChildren<QAbstractButton*>())
      if (button->isVisible()) seen << button->text();
    seen.sort();
    return seen;
  };
  qyl::MessageBoxPrompt boxes;
  QStringList seen;
  // Capturing by reference works because the call that opens the box blocks until this has run,
  // while the captured variables are still alive.
  OnModal([&](QWidget& box) {
    seen = captions(box);
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  EXPECT_EQ(boxes.Ask(qyl::PromptIcon::Question, "Disconnect?", "Caption", qyl::pbYes | qyl::pbNo), qyl::pbNo);
  EXPECT_EQ(seen, QStringList({"&No", QString::fromUtf8("&Sì")}));
  OnModal([&](QWidget& box) {
    seen = captions(box);
    QTest::keyClick(&box, Qt::Key_Return);
  });
  boxes.ShowMessage(qyl::PromptIcon::Information, "Saved.", "Caption");
  EXPECT_EQ(seen, QStringList({"&OK"}));
  OnModal([&](QWidget& box) {
    seen = captions(box);
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  QString value;
  // Escape cancels the input; only the captions matter here, so the result is not looked at.
  boxes.AskText("Caption", "Name", value);
  EXPECT_EQ(seen, QStringList({"&Annulla", "&OK"}));
}

TEST_F(PromptTest, TheTextInputReturnsWhatWasTypedOrKeepsTheValueWhenCancelled) {
  qyl::MessageBoxPrompt boxes;
  QString value = "old";
  OnModal([](QWidget& input) {
    QLineEdit* edit = input.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // The field must open with the caller's value, before it is overwritten.
    EXPECT_EQ(edit->text(), "old");
    edit->setText("new name");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_TRUE(boxes.AskText("Caption", "Name:", value));
  EXPECT_EQ(value, "new name");
  // The count of open prompts has to fall back to zero once the window is closed.
  EXPECT_EQ(qyl::OpenPromptCount(), 0);

  OnModal([](QWidget& input) {
    // Text typed before Escape must not reach the caller's variable, which keeps the name from the
    // first round.
    input.findChild<QLineEdit*>()->setText("typed");
    QTest::keyClick(&input, Qt::Key_Escape);
  });
  EXPECT_FALSE(boxes.AskText("Caption", "Name:", value));
  EXPECT_EQ(value, "new name");
}

TEST_F(PromptTest, TheScriptedServiceAnswersFromItsScriptThenWithTheDefault) {
  qyl::ScriptedPrompt prompt;
  // One answer for three questions: the first takes it although its default is No, the second
  // falls back to its default, and the third, asked without one, gets Yes.
  prompt.QueueAnswer(qyl::pbYes);
  EXPECT_EQ(qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, "a", "c", qyl::pbYes | qyl::pbNo, qyl::pbNo),
            qyl::pbYes);
  EXPECT_EQ(qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, "b", "c", qyl::pbYes | qyl::pbNo, qyl::pbNo),
            qyl::pbNo);
  EXPECT_EQ(qyl::Prompt().Ask(qyl::PromptIcon::Question, "c", "c", qyl::pbYes | qyl::pbNo), qyl::pbYes);
  ASSERT_EQ(prompt.Questions().size(), 3);
  EXPECT_EQ(prompt.Questions()[1].defaultButton, unsigned(qyl::pbNo));
  // Zero records that the question named no default button, even though it was answered with Yes.
  EXPECT_EQ(prompt.Questions()[2].defaultButton, 0u);

  QString value = "start";
  EXPECT_FALSE(qyl::Prompt().AskText("c", "p", value)) << "nothing queued: cancelled";
  EXPECT_EQ(value, "start");
  prompt.QueueText("typed");
  EXPECT_TRUE(qyl::Prompt().AskText("c", "p", value));
  EXPECT_EQ(value, "typed");
  ASSERT_EQ(prompt.TextInputs().size(), 2);
  // The record keeps the value the input was opened with, not the text that replaced it.
  EXPECT_EQ(prompt.TextInputs()[1].value, "start");
}

// While the test looks at a scripted box it counts as open, as a box on the screen does, and a box
// opened meanwhile records it as open beneath.
TEST_F(PromptTest, TheScriptedServicesBoxesCountAsOpenWhileTheTestLooksAtThem) {
  qyl::ScriptedPrompt prompt;
  std::vector<int> open;
  // Opens a message while the question still counts as open. The question's handler notes 1, the
  // message's handler then notes 2, and the later message on its own notes 1 again.
  prompt.whileAsked = [&](const qyl::ScriptedPrompt::Shown&) {
    open.push_back(qyl::OpenPromptCount());
    qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, "over the question", "c");
  };
  prompt.whileShown = [&](const qyl::ScriptedPrompt::Shown&) { open.push_back(qyl::OpenPromptCount()); };
  // With an empty queue this question would be answered Yes, so a No shows that the queued answer
  // was kept for the question and not used up by the message above it.
  prompt.QueueAnswer(qyl::pbNo);
  EXPECT_EQ(qyl::Prompt().Ask(qyl::PromptIcon::Question, "q", "c", qyl::pbYes | qyl::pbNo), qyl::pbNo);
  qyl::Prompt().ShowMessage(qyl::PromptIcon::None, "alone", "c");
  EXPECT_EQ(open, (std::vector<int>{1, 2, 1}));
  ASSERT_EQ(prompt.Messages().size(), 2);
  EXPECT_EQ(prompt.Questions()[0].openBeneath, 0);
  EXPECT_EQ(prompt.Messages()[0].openBeneath, 1);
  EXPECT_EQ(prompt.Messages()[1].openBeneath, 0);
  EXPECT_EQ(qyl::OpenPromptCount(), 0);
}

// A save request whose proposed name has no extension. Its default suffix agrees with the first
// filter only, so a result ending in .bmp must come from the second filter, whose first pattern is
// the one used.
qyl::FileDialogRequest ExportRequest(const QString& folder) {
  qyl::FileDialogRequest request;
  request.kind = qyl::FileDialogRequest::Save;
  request.filter = QStringLiteral("Text file (*.txt);;Pictures (*.bmp *.jpg)");
  request.folder = folder;
  request.defaultSuffix = QStringLiteral("txt");
  request.fileName = QStringLiteral("OZT17-12-26_14-05");
  return request;
}

// The user keeps the proposed name and, with `downs` presses of the down key on the file type,
// chooses another filter.
TEST_F(PromptTest, TheFileDialogReportsTheChosenFilterAndItsExtensionFollowsIt) {
  QTemporaryDir folder;
  qyl::MessageBoxPrompt boxes;
  // The filter selected at the start, the presses of the down key, then the expected filter and
  // name. The last case begins on the second filter and presses nothing: the starting filter alone
  // must override the default suffix.
  struct Case {
    int startFilter, downs, filter;
    const char* name;
  } cases[] = {{0, 0, 0, "OZT17-12-26_14-05.txt"}, {0, 1, 1, "OZT17-12-26_14-05.bmp"},
               {1, 0, 1, "OZT17-12-26_14-05.bmp"}};
  for (const Case& c : cases) {
    qyl::FileDialogRequest request = ExportRequest(folder.path());
    request.filterIndex = c.startFilter;
    OnModal([&c](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      ASSERT_NE(dialog, nullptr);
      // Finds the file type box by the object name it has in Qt's own dialog, which is the kind of
      // dialog this test needs.
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      ASSERT_NE(types, nullptr);
      for (int i = 0; i < c.downs; ++i) QTest::keyClick(types, Qt::Key_Down);
      // QFileDialog declares accept as protected while QDialog has it public. The call is virtual,
      // so the file dialog's version still runs.
      static_cast<QDialog*>(dialog)->accept();  // as the Save button does
    });
    const qyl::FileDialogAnswer answer = boxes.AskFileName(request);
    EXPECT_EQ(answer.fileName.toStdString(), folder.filePath(c.name).toStdString()) << c.startFilter << " " << c.downs;
    EXPECT_EQ(answer.filterIndex, c.filter) << c.startFilter << " " << c.downs;
  }
}

TEST_F(PromptTest, TheScriptedFileDialogGivesTheFilterSuffixToANameWithoutOne) {
  qyl::ScriptedPrompt prompt;
  qyl::FileDialogRequest request = ExportRequest(QStringLiteral("/tmp"));
  request.filterIndex = 1;
  // A queued filter of -1 keeps the request's own, here 1, so "/tmp/a" gets .bmp. A name with an
  // extension stays as typed even when it does not fit the filter, and the dot in the folder "x.d"
  // does not count as one.
  struct Case {
    const char* queued;
    int filter;
    const char* name;
    int chosen;
  } cases[] = {{"/tmp/a", -1, "/tmp/a.bmp", 1},   {"/tmp/a", 0, "/tmp/a.txt", 0},
               {"/tmp/a.log", 1, "/tmp/a.log", 1}, {"/tmp/x.d/a", 0, "/tmp/x.d/a.txt", 0}};
  for (const Case& c : cases) {
    prompt.QueueFileName(QString::fromLatin1(c.queued), c.filter);
    const qyl::FileDialogAnswer answer = qyl::Prompt().AskFileName(request);
    EXPECT_EQ(answer.fileName.toStdString(), c.name) << c.queued;
    EXPECT_EQ(answer.filterIndex, c.chosen) << c.queued;
  }
  // The queue is empty by now, which stands for cancelling: no name, and the filter index of the
  // request.
  const qyl::FileDialogAnswer cancelled = qyl::Prompt().AskFileName(request);
  EXPECT_TRUE(cancelled.fileName.isEmpty());
  EXPECT_EQ(cancelled.filterIndex, 1);

  // "*" and "*.*" name no extension, so the default suffix is used; the last filter has its
  // pattern inside nested parentheses and still gives "cfg".
  request.filter = QStringLiteral("All (*);;Any (*.*);;Dated (x (*.cfg))");
  EXPECT_EQ(qyl::SuffixForFilter(request, 0), "txt");
  EXPECT_EQ(qyl::SuffixForFilter(request, 1), "txt");
  EXPECT_EQ(qyl::SuffixForFilter(request, 2), "cfg");
}

}  // namespace
