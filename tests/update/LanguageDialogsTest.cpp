// The language choice dialogs, headless: how many languages each hardware class may take, and
// the double click that chooses the current language.
#include <gtest/gtest.h>

#include <QListWidget>

#include <numeric>

#include "prompt/ScriptedPrompt.h"
#include "tests/update/FormsApplication.h"
#include "texts/FakeTexts.h"
#include "update/TFormProgLingue.h"
#include "update/TFormSelezionaLingua.h"

namespace {

class LanguageDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureFormsApplication(); }

  // Makes each row current before ticking it, as a user's click would.
  static void Tick(TFormProgLingue& dialog, std::initializer_list<int> rows) {
    for (const int row : rows) {
      QListWidgetItem* item = dialog.CheckListBoxLingue()->item(row);
      dialog.CheckListBoxLingue()->setCurrentItem(item);
      item->setCheckState(Qt::Checked);
    }
  }
  // Offers four languages, all unticked, so rows 0 to 3 are valid and a case can tick at most
  // four.
  static std::unique_ptr<TFormProgLingue> Dialog(int hardwareCode) {
    auto dialog = std::make_unique<TFormProgLingue>(nullptr, hardwareCode);
    for (const char* name : {"English", "Italiano", "Deutsch", "Español"}) dialog->AddLanguage(name, false);
    dialog->show();
    return dialog;
  }
  static int Checked(TFormProgLingue& dialog) {
    int checked = 0;
    for (int i = 0; i < dialog.CheckListBoxLingue()->count(); ++i)
      checked += dialog.CheckListBoxLingue()->item(i)->checkState() == Qt::Checked;
    return checked;
  }

  qyl::FakeTexts texts;
  qyl::ScriptedPrompt prompt;
};

TEST_F(LanguageDialogsTest, HowManyLanguagesEachClassTakes) {
  // Class 0x01 keeps two of three ticks and closes, but with none ticked it stays open and shows a
  // message. Class 0x2F keeps all four. Class 0x31 stays open without a message, whether three or
  // none are ticked.
  const struct {
    int hardwareCode;
    int ticked, kept;
    bool closes, message;
  } cases[] = {
      {0x01, 3, 2, true, false}, {0x01, 0, 0, false, true}, {0x2F, 4, 4, true, false},
      {0x20, 0, 0, false, false}, {0x31, 3, 3, false, false}, {-1, 2, 2, true, false},
      {0x31, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hardwareCode << " ticking " << c.ticked);
    auto dialog = Dialog(c.hardwareCode);
    std::vector<int> rows(c.ticked);
    // Fills in the first rows in order: three ticks give 0, 1 and 2.
    std::iota(rows.begin(), rows.end(), 0);
    for (const int row : rows) Tick(*dialog, {row});
    EXPECT_EQ(Checked(*dialog), c.kept);
    // The prompt is shared by all cases and keeps its earlier messages, so only the growth from
    // here on belongs to this reject.
    const qsizetype messages = prompt.Messages().size();
    dialog->reject();  // Esc goes the same way as OK and the close button
    EXPECT_EQ(dialog->isVisible(), !c.closes);
    EXPECT_EQ(prompt.Messages().size() - messages, c.message ? 1 : 0);
    if (c.message) {
      EXPECT_EQ(prompt.Messages().last().text, "text 784");
      EXPECT_EQ(prompt.Messages().last().caption, "text 19");
      EXPECT_EQ(prompt.Messages().last().icon, qyl::PromptIcon::Error);
    }
    // A dialog that stayed open after reject must also withstand the window's own close. Any
    // message this brings up falls before the next case takes its starting count.
    dialog->close();
    EXPECT_EQ(dialog->isVisible(), !c.closes);
  }
}

TEST_F(LanguageDialogsTest, ADoubleClickChoosesTheCurrentLanguage) {
  TFormSelezionaLingua dialog(nullptr);
  dialog.ListBoxLingua()->addItems({"English", "Italiano"});
  dialog.show();
  // Emitting the list's signal directly runs the dialog's handler without mouse events or item
  // positions, which suits a headless run.
  emit dialog.ListBoxLingua()->itemDoubleClicked(dialog.ListBoxLingua()->item(1));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
