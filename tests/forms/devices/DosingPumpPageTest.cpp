// The dosing-pump page against the simulated pump module: the tree, the program grid of every
// kind, the enable toggle, the manual dose and what the page offers without values.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "data/TQylDataList.h"
#include "datetime/DateTimeFormat.h"
#include "tests/forms/devices/DosingPumpPageFixture.h"

namespace {

using qyl::PromptIcon;

// Drives the pump page through its tree, grid, buttons and handlers, and compares what is shown
// with the programs held by the simulated module. Choose() makes a tree node current, which
// refills the page; an action then either writes or is refused. Writes() returns the lines traced
// since its previous call, so each check covers just the step before it. Answers and dialog
// scripts are queued before the action that asks for them. ShortDate() turns a program's day count
// from 1 January 2000 into the expected cell text: 10000 gives 19 May 2027.
QString ShortDate(int daysSince2000) {
  return qyl::forms::FormatDateTime("c", QDateTime(QDate(2000, 1, 1).addDays(daysSince2000), QTime(0, 0)));
}

TEST_F(DosingPumpPageTest, TreeListsTheModuleAndItsPumpsAndFillingWritesNothing) {
  Open();
  ASSERT_EQ(Tree().topLevelItemCount(), 1);
  QTreeWidgetItem* node = Tree().topLevelItem(0);
  EXPECT_EQ(node->text(0), module->MakePumpModuleLabel(QString(), 0));
  ASSERT_EQ(node->childCount(), 4);
  EXPECT_EQ(node->child(0)->text(0), "A - ");
  EXPECT_EQ(node->child(3)->text(0), "D - ");
  EXPECT_EQ(Form().PageControlPompe->currentWidget(), Form().TabDispositiviPompe);
  EXPECT_EQ(host.pageButtons, std::vector<int>{TDosingPumpPage::kPageId});
  // Each step changes the current node and refills the page, where a control's change signal could
  // be mistaken for user input and written back. The closing 0 returns to the module's node, whose
  // tab is checked next.
  for (int pump : {1, 2, 3, 4, 0}) Choose(pump);
  EXPECT_EQ(Form().PageControlPompe->currentWidget(), Form().TabDispositiviPompe);
  EXPECT_FALSE(Form().ActionPumpCalibration->isEnabled());
  EXPECT_TRUE(Form().PanelNumeroPompe->isHidden());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(DosingPumpPageTest, GridShowsEveryKindOfProgram) {
  Open();
  Choose(1);
  EXPECT_EQ(Form().PageControlPompe->currentWidget(), Form().TabUscitaPompa);
  // Objects(0, 0) holds the number of programs listed for the pump, while Objects(0, line) holds
  // the table row behind a grid line.
  ASSERT_EQ(Grid().Objects(0, 0), 4);
  const std::vector<std::vector<QString>> expected = {
      {"1", Text(437), "10", "08h.00m", ShortDate(10013), "", ""},
      {"2", Text(438), "5", "12h.00m", ShortDate(10000), "2 " + Text(252), "01h.30m"},
      {"3", Text(438), "2", "01h.00m", ShortDate(10000), "30 " + Text(253), ""},
      {"4", Text(439), "3", "15h.00m", Text(121) + " " + Text(123) + " " + Text(125), "", ""},
  };
  const int rows[] = {0, 1, 3, 4};
  for (int line = 1; line <= 4; ++line) {
    EXPECT_EQ(Grid().Objects(0, line), rows[line - 1]);
    for (int col = 0; col < 7; ++col) EXPECT_EQ(Grid().Cells(col, line), expected[line - 1][col]) << line << ' ' << col;
  }
  for (QAction* action : {Form().ActionPumpInsert, Form().ActionPumpModify, Form().ActionPumpDelete,
                          Form().ActionPumpDuplicate, Form().ActionPumpCalibration, Form().ActionPumpEnable})
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  Choose(2);
  ASSERT_EQ(Grid().Objects(0, 0), 1);
  EXPECT_EQ(Grid().Cells(5, 1), "2 " + Text(251));
  EXPECT_EQ(Form().EditManuale->GetLimit(1), 200);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(DosingPumpPageTest, EnableToggleClearsBitSixAndFlipsBitSeven) {
  Open();
  struct Case {
    int pump;
    const char* write;
    bool enabledAfter;
  };
  // Bit seven, 128, marks a disabled pump. Pump B starts disabled and goes to 0, the other two go
  // to 128. A bit six left standing would show up as 64 or 192 instead.
  for (const Case c : {Case{2, "DosingPumps AbilitazionePompe[1]=0", true},
                       Case{3, "DosingPumps AbilitazionePompe[2]=128", false},
                       Case{1, "DosingPumps AbilitazionePompe[0]=128", false}}) {
    Choose(c.pump);
    Form().SpeedButton1->click();
    EXPECT_EQ(Writes(), Lines{c.write}) << c.pump;
    EXPECT_EQ(Form().ActionPumpEnable->isChecked(), c.enabledAfter);
    EXPECT_EQ(Form().ActionPumpEnable->text(), Text(c.enabledAfter ? 566 : 565));
    EXPECT_EQ(Form().ButtonEseguiManuale->isEnabled(), c.enabledAfter);
  }
}

TEST_F(DosingPumpPageTest, ManualDoseSaysSoOnlyWhenItReachedTheModule) {
  Open();
  Choose(1);
  Form().EditManuale->SetInt(12);
  Form().ButtonEseguiManuale->click();
  EXPECT_EQ(Writes(), Lines{"DosingPumps DoseManuale[0]=12"});
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(443));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(444));

  // Refused while the data module's errors are off: nothing is said.
  engine->ChangeFaults(kPumpModule, [](qyl::sim::SimFaults& faults) { faults.codeAnswers = 1; });
  module->QylDataList->ErrorsEnabled = false;
  page->ButtonEseguiManualeClick();
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(prompt.Messages().size(), 1);

  module->QylDataList->ErrorsEnabled = true;
  Form().ButtonEseguiManuale->click();
  // The module already holds 12, so the trace says "unchanged", yet the access succeeded and the
  // page reports the dose again. Success is judged by the access, not by a changed value.
  EXPECT_EQ(Writes(), Lines{"DosingPumps DoseManuale[0] unchanged"}) << "the same dose again";
  EXPECT_EQ(prompt.Messages().size(), 2);
  EXPECT_EQ(prompt.Messages().back().text, Text(443));

  // Refused while they are on: the failed access ends the communication, and the data module's
  // message of it follows at the next idle moment; the page says nothing of a dose.
  engine->ChangeFaults(kPumpModule, [](qyl::sim::SimFaults& faults) { faults.codeAnswers = 1; });
  page->ButtonEseguiManualeClick();
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(module->CommunicationAborted);
  // qWaitFor() runs the event loop, which the message shown at idle time needs; by the time the
  // flag clears, the third message has been recorded.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !module->CommunicationAborted; }, 10000));
  ASSERT_EQ(prompt.Messages().size(), 3);
  EXPECT_TRUE(prompt.Messages().back().text.startsWith(Text(225)));
}

TEST_F(DosingPumpPageTest, PumpsBeyondTheModulesItemsAreListedWithoutValues) {
  Open([](qyl::sim::SimInstallation& system) {
    for (qyl::sim::SimDevice& device : system.devices)
      for (qyl::sim::SimItem& item : device.items)
        if (item.name == "DefinizionePompe") item.contents[0] = 20;  // twenty pumps of four reported
  });
  // Byte 0 claims twenty pumps, but the tree stops at sixteen nodes. The program and dose items
  // still cover four, so pump 6 has a node and no values.
  ASSERT_EQ(Tree().topLevelItem(0)->childCount(), 16);
  Choose(6);
  EXPECT_TRUE(Form().PanelProgPompe->isHidden());
  EXPECT_FALSE(Form().ButtonEseguiManuale->isEnabled());
  EXPECT_FALSE(Form().ActionPumpEnable->isEnabled());
  EXPECT_EQ(Form().EditManuale->GetLimit(1), 0);
  // The handlers are called directly because a disabled button swallows its clicks; they must
  // refuse a pump without values by themselves.
  page->ButtonEseguiManualeClick();
  page->ActionPumpEnableExecute();
  EXPECT_TRUE(Writes().empty());
}

TEST_F(DosingPumpPageTest, DeleteAsksWithNoAsDefaultAndFreesTheRow) {
  Open();
  Choose(1);
  Grid().SelectCell(1, 3);
  prompt.QueueAnswer(qyl::pbNo);
  Form().ActionPumpDelete->trigger();
  EXPECT_TRUE(Writes().empty());
  prompt.QueueAnswer(qyl::pbYes);
  Form().ActionPumpDelete->trigger();
  // A program row is freed by setting its pump number to 255; the other fields keep their
  // contents. The grid then lists three programs and has no row selected, hence -1.
  EXPECT_EQ(Writes(), Lines{"DosingPumps ProgrammiPompe[3] NumeroPompa=255"});
  ASSERT_EQ(prompt.Questions().size(), 2);
  EXPECT_EQ(prompt.Questions()[0].text, Text(445));
  EXPECT_EQ(prompt.Questions()[0].caption, Text(446));
  EXPECT_EQ(prompt.Questions()[0].defaultButton, qyl::pbNo);
  EXPECT_EQ(Grid().Objects(0, 0), 3);
  EXPECT_EQ(page->PumpProgramRow(), -1);
}

TEST_F(DosingPumpPageTest, EnterOpensThePopUpMenuAndADoubleClickModifiesWhenItMay) {
  Open();
  Choose(1);
  Grid().SelectCell(1, 1);
  EXPECT_EQ(page->PopupMenuPompe->actions(), (QList<QAction*>{Form().ActionPumpInsert, Form().ActionPumpDuplicate,
                                                               Form().ActionPumpModify, Form().ActionPumpDelete}));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&Grid(), &enter);
  EXPECT_TRUE(page->PopupMenuPompe->isVisible());
  page->PopupMenuPompe->hide();
  // The script is found by the dialog's object name and presses cancel, so that the double click
  // opens the dialog without storing anything.
  prompt.QueueDialog("FormProgPompa", [](QDialog& dialog) { qyl::test::Press(dialog, "ButtonAnnulla"); });
  page->StringGridPompeDblClick();
  EXPECT_EQ(prompt.Dialogs().size(), 1);
  Choose(4);  // no programs: nothing to modify
  page->StringGridPompeDblClick();
  EXPECT_EQ(prompt.Dialogs().size(), 1);
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
