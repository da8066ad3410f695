// The prompt service: the message boxes answer Enter with their default button and the text
// input gives back what was typed; the scripted service follows the same rules without a window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "prompt/MessageBoxPrompt.h"
#include "prompt/ScriptedPrompt.h"

namespace {

class PromptTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "prompt_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

 protected:
  // Runs `act` on the modal window the next call opens, once its event loop runs.
  static void OnModal(std::function<void(QWidget&)> act) {
    QTimer::singleShot(0, [act] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      act(*modal);
    });
  }
};

TEST_F(PromptTest, EnterChoosesTheDefaultButtonOfAQuestion) {
  qyl::MessageBoxPrompt boxes;
  for (const qyl::PromptButton chosen : {qyl::pbNo, qyl::pbYes}) {
    OnModal([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(boxes.AskWithDefault(qyl::PromptIcon::Question, "Delete?", "Caption", qyl::pbYes | qyl::pbNo, chosen),
              chosen);
  }
  OnModal([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  EXPECT_EQ(boxes.AskWithDefault(qyl::PromptIcon::Question, "Delete?", "Caption", qyl::pbYes | qyl::pbNo, qyl::pbYes),
            qyl::pbNo)
      << "Escape is No where there is no Cancel";
}

TEST_F(PromptTest, TheTextInputReturnsWhatWasTypedOrKeepsTheValueWhenCancelled) {
  qyl::MessageBoxPrompt boxes;
  QString value = "old";
  OnModal([](QWidget& input) {
    QLineEdit* edit = input.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "old");
    edit->setText("new name");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_TRUE(boxes.AskText("Caption", "Name:", value));
  EXPECT_EQ(value, "new name");
  EXPECT_EQ(qyl::OpenPromptCount(), 0);

  OnModal([](QWidget& input) {
    input.findChild<QLineEdit*>()->setText("typed");
    QTest::keyClick(&input, Qt::Key_Escape);
  });
  EXPECT_FALSE(boxes.AskText("Caption", "Name:", value));
  EXPECT_EQ(value, "new name");
}

TEST_F(PromptTest, TheScriptedServiceAnswersFromItsScriptThenWithTheDefault) {
  qyl::ScriptedPrompt prompt;
  prompt.QueueAnswer(qyl::pbYes);
  EXPECT_EQ(qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, "a", "c", qyl::pbYes | qyl::pbNo, qyl::pbNo),
            qyl::pbYes);
  EXPECT_EQ(qyl::Prompt().AskWithDefault(qyl::PromptIcon::Question, "b", "c", qyl::pbYes | qyl::pbNo, qyl::pbNo),
            qyl::pbNo);
  EXPECT_EQ(qyl::Prompt().Ask(qyl::PromptIcon::Question, "c", "c", qyl::pbYes | qyl::pbNo), qyl::pbYes);
  ASSERT_EQ(prompt.Questions().size(), 3);
  EXPECT_EQ(prompt.Questions()[1].defaultButton, unsigned(qyl::pbNo));
  EXPECT_EQ(prompt.Questions()[2].defaultButton, 0u);

  QString value = "start";
  EXPECT_FALSE(qyl::Prompt().AskText("c", "p", value)) << "nothing queued: cancelled";
  EXPECT_EQ(value, "start");
  prompt.QueueText("typed");
  EXPECT_TRUE(qyl::Prompt().AskText("c", "p", value));
  EXPECT_EQ(value, "typed");
  ASSERT_EQ(prompt.TextInputs().size(), 2);
  EXPECT_EQ(prompt.TextInputs()[1].value, "start");
}

}  // namespace
