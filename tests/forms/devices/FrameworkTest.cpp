// The page framework: the updating guard, row tabs, element labels, the program dialog's OK and
// Cancel, scripted dialogs, and the trace of writes against the simulator.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "forms/common/RowTabs.h"
#include "forms/common/TDevicePage.h"
#include "forms/common/TProgramDialog.h"
#include "forms/common/TransformationOff.h"
#include "data/TLinearTransformation.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "tests/forms/support/PageFixture.h"

namespace {

using qyl::test::PageFixture;
using qyl::test::Press;

// Checks the building blocks that the device pages share, mostly on small controls made on the
// spot. The fixture's SetUp() just creates the module; the trace test at the end uses PageFixture
// itself because it calls Start() to reach the simulator. SampleDialog is a minimal program
// dialog: OK calls Validate(), and a result of 0 leads to Write() and acceptance, while any other
// result is shown as an error and leaves the dialog open. Scripts queued under its object name
// press its buttons while RunDialog() runs it.
class FrameworkTest : public PageFixture {
 protected:
  void SetUp() override { CreateModule(); }
};

TEST_F(FrameworkTest, UpdatingGuardQuietsThePageAndPutsItBackOnEveryWayOut) {
  TDevicePage page(host, *module, place.get());
  auto* edit = new QLineEdit(&page);
  int changes = 0;
  QObject::connect(edit, &QLineEdit::textChanged, [&changes] { ++changes; });
  try {
    const UpdatingGuard guard(page);
    EXPECT_TRUE(page.Updating());
    edit->setText(QStringLiteral("filled"));
    // Leaving the block by an exception shows that the guard's destructor does the restoring, so a
    // failed fill cannot leave the page mute.
    throw std::runtime_error("fill failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(page.Updating());
  EXPECT_EQ(changes, 0);
  edit->setText(QStringLiteral("typed"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(page.parentWidget(), place.get());
}

// A tree refilled and a tab control switched while the guard lives show what they hold: only the
// controls' own signals are quiet, not those that keep a view in step with its contents.
TEST_F(FrameworkTest, UpdatingGuardLeavesViewsInStepWithTheirContents) {
  TDevicePage page(host, *module, place.get());
  auto* tree = new QTreeWidget(&page);
  auto* tabs = new QTabWidget(&page);
  QWidget* second = new QWidget;
  tabs->addTab(new QWidget, QStringLiteral("one"));
  tabs->addTab(second, QStringLiteral("two"));
  for (int i = 0; i < 3; ++i) qyl::forms::AddTreeNode(*tree, nullptr, QStringLiteral("old"), i);
  page.resize(300, 300);
  // Grabbing the page makes the tree lay out its three old items, so the refill below starts from
  // a view that could go stale.
  page.grab();
  int currentChanges = 0;
  QObject::connect(tree, &QTreeWidget::currentItemChanged, [&currentChanges] { ++currentChanges; });
  {
    const UpdatingGuard guard(page);
    tree->clear();
    for (int i = 0; i < 5; ++i) qyl::forms::AddTreeNode(*tree, nullptr, QStringLiteral("new"), i);
    tree->setCurrentItem(tree->topLevelItem(4));
    tabs->setCurrentIndex(1);
  }
  tree->grab();
  // Item 4 lies beyond the three old items. A tree that missed the model's signals would still
  // have its old layout and return an empty rectangle here.
  EXPECT_EQ(tree->visualItemRect(tree->topLevelItem(4)).isEmpty(), false);
  EXPECT_EQ(currentChanges, 0) << "the tree's own signal stays quiet";
  EXPECT_EQ(tabs->currentWidget(), second);
  // QTabWidget shows the new page in answer to a signal of its own tab bar; with that signal
  // blocked, the index would change and the old page would stay visible.
  EXPECT_TRUE(second->isVisibleTo(tabs));
}

TEST_F(FrameworkTest, RowTabsCarryTheirRowsAndLabelsShowNamesThatDiffer) {
  QTabBar tabs;
  qyl::forms::AddRowTab(tabs, QStringLiteral("Wave 1"), 4);
  qyl::forms::AddRowTab(tabs, QStringLiteral("Wave 2"), 7);
  EXPECT_EQ(qyl::forms::TabRow(tabs, 1), 7);
  // The row is data carried by the tab, not its position. An index past the last tab and a row
  // that has no tab both give -1.
  EXPECT_EQ(qyl::forms::TabRow(tabs, 2), -1);
  EXPECT_EQ(qyl::forms::FindRowTab(tabs, 4), 0);
  EXPECT_EQ(qyl::forms::FindRowTab(tabs, 5), -1);
  qyl::forms::ClearTabs(tabs);
  EXPECT_EQ(tabs.count(), 0);

  EXPECT_EQ(qyl::forms::ElementLabel("3", "Heater"), "3 - Heater");
  // A name equal to the label is not repeated, while an empty name still gets the separator.
  EXPECT_EQ(qyl::forms::ElementLabel("3", "3"), "3");
  EXPECT_EQ(qyl::forms::ElementLabel("3", ""), "3 - ");
}

TEST_F(FrameworkTest, TransformationOffPutsTheFlagBackAsItWas) {
  TLinearTransformation transformation;
  {
    const qyl::forms::TransformationOff raw(&transformation);
    EXPECT_FALSE(transformation.Enabled);
  }
  EXPECT_TRUE(transformation.Enabled);
  // Starting from false shows that the guard restores the earlier value instead of simply
  // switching the transformation on.
  transformation.Enabled = false;
  { const qyl::forms::TransformationOff raw(&transformation); }
  EXPECT_FALSE(transformation.Enabled);
  // A null transformation is accepted, so callers need no check of their own.
  const qyl::forms::TransformationOff none(nullptr);
}

// A dialog whose entry is valid while its edit holds "ok".
class SampleDialog : public TProgramDialog {
 public:
  // The buttons need their object names before ConnectButtons() runs, since it is given no
  // pointers to them. The dialog's own name is what the queued scripts are matched against.
  explicit SampleDialog(TNauriDataModule& module) : TProgramDialog(module) {
    setObjectName(QStringLiteral("FormSample"));
    setWindowTitle(QStringLiteral("Sample"));
    auto* layout = new QVBoxLayout(this);
    edit = new QLineEdit(this);
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("ButtonAnnulla"));
    for (QWidget* control : std::initializer_list<QWidget*>{edit, ok, cancel}) layout->addWidget(control);
    ConnectButtons();
  }
  // The result is 0 for a valid entry and otherwise the number of the text to show, here
  // Text(242).
  int Validate() override { return edit->text() == QLatin1String("ok") ? 0 : 242; }
  void Write() override {
    // Notes whether the busy cursor is up during the write; the test afterwards checks that it is
    // gone again.
    busyWhileWriting = QApplication::overrideCursor() != nullptr;
    ++writes;
  }
  QLineEdit* edit;
  int writes = 0;
  bool busyWhileWriting = false;
};

TEST_F(FrameworkTest, ProgramDialogKeepsAnInvalidEntryOpenAndWritesAValidOneOnce) {
  SampleDialog dialog(*module);
  prompt.QueueDialog("FormSample", [](QDialog& shown) {
    Press(shown, "ButtonOk");
    // An open dialog also has the result Rejected, so this shows that the first OK did not accept
    // it; the second OK would be pointless had it closed.
    EXPECT_TRUE(shown.result() == QDialog::Rejected);
    static_cast<SampleDialog&>(shown).edit->setText(QStringLiteral("ok"));
    Press(shown, "ButtonOk");
  });
  EXPECT_EQ(qyl::Prompt().RunDialog(dialog), QDialog::Accepted);
  EXPECT_EQ(dialog.writes, 1);
  EXPECT_TRUE(dialog.busyWhileWriting);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].icon, qyl::PromptIcon::Error);
  EXPECT_EQ(prompt.Messages()[0].text, Text(242));
  EXPECT_EQ(prompt.Messages()[0].caption, "Sample");
}

TEST_F(FrameworkTest, CancelEscapeAndAnUnscriptedDialogWriteNothing) {
  SampleDialog cancelled(*module);
  cancelled.edit->setText(QStringLiteral("ok"));
  prompt.QueueDialog("FormSample", [](QDialog& shown) { Press(shown, "ButtonAnnulla"); });
  EXPECT_EQ(qyl::Prompt().RunDialog(cancelled), QDialog::Rejected);

  SampleDialog escaped(*module);
  escaped.edit->setText(QStringLiteral("ok"));
  prompt.QueueDialog("FormSample", [](QDialog& shown) { shown.reject(); });
  EXPECT_EQ(qyl::Prompt().RunDialog(escaped), QDialog::Rejected);

  SampleDialog unscripted(*module);
  unscripted.edit->setText(QStringLiteral("ok"));
  // The queued script names another dialog, so it does not run. A dialog without a script of its
  // own comes back as rejected, yet is still listed in Dialogs().
  prompt.QueueDialog("FormOther", [](QDialog& shown) { Press(shown, "ButtonOk"); });
  EXPECT_EQ(qyl::Prompt().RunDialog(unscripted), QDialog::Rejected);
  EXPECT_EQ(cancelled.writes + escaped.writes + unscripted.writes, 0);
  EXPECT_EQ(prompt.Dialogs(), QStringList({"FormSample", "FormSample", "FormSample"}));
}

TEST_F(PageFixture, TraceNamesTheFieldsAndElementsEachWriteChanged) {
  Start();
  module->SelectPowerUnit(0);
  TMsBaseData* programs = FindItem(*module->Ciabatta, "ProgrammiOrari");
  programs->SetVectorField(2, 1, 100);
  // The repeated value still produces a trace line, marked "unchanged", so needless writes stay
  // visible to the tests.
  programs->SetVectorField(2, 1, 100);
  FindItem(*module->Master, "UsciteManuale")->SetMatrixElement(1, 0, 7);
  module->SetElementName(1, 1, QStringLiteral("Pump"));
  EXPECT_EQ(Writes(), (std::vector<std::string>{"PowerUnit1 ProgrammiOrari[2] IstanteInizio=100",
                                                "PowerUnit1 ProgrammiOrari[2] unchanged",
                                                "MainUnit UsciteManuale[1][0]=7",
                                                "MainUnit NomiDispositivi[2] Nome=\"Pump\""}));
  // Reading the trace empties it, which lets a test check one step at a time.
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
