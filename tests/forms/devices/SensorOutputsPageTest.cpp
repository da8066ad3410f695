// The program outputs of the sensor page against the simulator: the grid of a program's links,
// the actions it offers, and the round trips of insert, modify, delete and duplicate through the
// link dialog; the calibration action opens the choice.
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include "forms/common/TImageList.h"
#include "forms/devices/SensorOutputLinks.h"
#include "forms/devices/TFormSensoreA.h"
#include "forms/devices/TSensorPage.h"
#include "tests/forms/support/CellContrast.h"
#include "tests/forms/support/PageFixture.h"
#include "ui_TFormSensoreA.h"
#include "ui_TSensorPage.h"

namespace {

using qyl::test::Press;
using Lines = std::vector<std::string>;

constexpr int kTemperature = 0;
constexpr int kDigitalLevel = 5;

// Links: program 0 switches unit 0's output A off below, unit 1's output F on below and, above,
// unit 2's output D (beyond the slave identifiers); program 1 unit 0's output B; row 4 is free,
// row 5 holds program 40 (unused with two programs), the rest are used by program 1.
void ManyLinks(qyl::sim::SimInstallation& system) {
  // Other items are left as they are.
  for (qyl::sim::SimItem& item : system.devices[0].items) {
    if (item.name != "UsciteProgrammiSensori") continue;
    // Each row is its program byte, then its output byte. 0x80 is program 0 with the output on,
    // 0x40 is program 0 acting above, and 0x23 is unit 2, output 3.
    item.contents = {0, 0x00, 1, 0x01, 0x80, 0x15, 0x40, 0x23, 63, 0, 40, 0};
    while (item.contents.size() < item.byteCount()) item.contents.insert(item.contents.end(), {1, 0x02});
  }
}

// Fixture for the output grid of the sensor page. Open lists program 0, the tests pick a line with
// SelectCell and call an action's handler directly, and a queued script answers the link dialog
// that the action opens. Calling ShowProgram again lists the links afresh after a write.
class SensorOutputsPageTest : public qyl::test::PageFixture {
 protected:
  // Connected, the page on the first sensor of the type with program 0's outputs listed.
  void Open(const Change& change = ManyLinks, int sensorType = kTemperature) {
    Start(change);
    page = std::make_unique<TSensorPage>(host, *module, place.get());
    page->ActionTemperaturaExecute(sensorType);
    // Grid() goes by the current tab, so the tab must be switched before ShowProgram fills a grid.
    if (sensorType == kDigitalLevel) Form().PageControlSensori->setCurrentWidget(Form().TabSensoreLivello);
    ShowProgram(0);
    trace->Skip();
  }
  // The page was given the host, the module and the place, so it is destroyed before the base
  // fixture takes those down.
  void TearDown() override {
    page.reset();
    PageFixture::TearDown();
  }
  // The order counts: the program becomes current, its links are listed, and then the popup's
  // handler sets the actions from that list. The handler is called without opening the menu.
  void ShowProgram(int program) {
    page->SetSensorProgramRow(program);
    page->FillProgramOutputs(Grid(), program);
    page->PopupMenuSensorAPopup();
  }
  Ui::TSensorPage& Form() { return page->Form(); }
  // Looked up on each call, so the helpers follow the tab shown at that moment.
  TStringGrid& Grid() {
    const bool level = Form().PageControlSensori->currentWidget() == Form().TabSensoreLivello;
    return level ? *Form().StringGridUsciteSensoreD : *Form().StringGridUsciteSensoreA;
  }
  QStringList Line(int row) {
    QStringList cells;
    for (int col = 0; col < Grid().columnCount(); ++col) cells << Grid().Cells(col, row);
    return cells;
  }
  // In the order insert, duplicate, modify, delete, which the expected lists below repeat.
  std::vector<bool> ActionStates() {
    return {Form().ActionSensorInsert->isEnabled(), Form().ActionSensorDuplicate->isEnabled(),
            Form().ActionSensorModify->isEnabled(), Form().ActionSensorDelete->isEnabled()};
  }
  // The script is copied into the queue because it runs when an action opens the dialog, after
  // this method has returned.
  void QueueLinkDialog(const std::function<void(Ui::TFormSensoreA&, QDialog&)>& script) {
    prompt.QueueDialog("FormSensoreA", [script](QDialog& dialog) { script(static_cast<TFormSensoreA&>(dialog).Form(), dialog); });
  }

  std::unique_ptr<TSensorPage> page;
};

TEST_F(SensorOutputsPageTest, GridListsTheProgramsLinksWithoutChangingSelections) {
  Open();
  // Link row 2 is made current before the list is filled again, so the refill has to find its
  // line.
  page->SetSensorOutputRow(2);
  module->SelectPowerUnit(1);
  module->SelectOutput(2);
  ShowProgram(0);
  EXPECT_EQ(Grid().Objects(0, 0), 3);
  EXPECT_EQ(Line(1), (QStringList{"1", "Reef lights - Filter", "", Text(120)}));
  EXPECT_EQ(Line(2), (QStringList{"2", "- - Skimmer", "", Text(119)}));
  EXPECT_EQ(Line(3), (QStringList{"3", "???", "", Text(120)}));
  EXPECT_EQ(Grid().Objects(0, 2), 2);
  EXPECT_EQ(Grid().Row(), 2);
  // Naming the outputs looks at other units, so the selected unit and output must come back
  // unchanged.
  EXPECT_EQ(module->SelectedPowerUnit, 1);
  EXPECT_EQ(module->SelectedOutput, 2);
  EXPECT_EQ(ActionStates(), (std::vector<bool>{true, true, true, true}));
  // A program without links, and the free-row mark as a program: an empty first line.
  for (const int program : {5, 63}) {
    ShowProgram(program);
    EXPECT_EQ(Grid().rowCount(), 2);
    EXPECT_EQ(Grid().Objects(0, 0), 0);
    EXPECT_EQ(Line(1), (QStringList{"", "", "", ""}));
    // Insert stays available for program 5, which merely has no links yet; 63 is no program and
    // offers nothing.
    EXPECT_EQ(ActionStates(), (std::vector<bool>{program == 5, false, false, false}));
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SensorOutputsPageTest, EveryCellsTextReadsOnItsFill) {
  Open();
  qyl::test::ExpectCellTextsReadable(Grid(), 5);
}

TEST_F(SensorOutputsPageTest, LevelGridShowsTheStateInItsThirdColumn) {
  Open(ManyLinks, kDigitalLevel);
  EXPECT_EQ(Grid().objectName(), "StringGridUsciteSensoreD");
  // The level grid has no column for the side of the reference, so the state moves from the fourth
  // column to the third.
  EXPECT_EQ(Grid().columnCount(), 3);
  EXPECT_EQ(Line(2), (QStringList{"2", "- - Skimmer", Text(119)}));
}

TEST_F(SensorOutputsPageTest, AnalogGridDrawsTheSideOfTheReference) {
  Open();
  const QRect cell(0, 0, 40, 20);
  const auto drawn = [&](int row) {
    // Both helpers paint on a white image of the same size, so the comparison covers every pixel
    // of the cell, position included.
    QImage image(cell.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page->StringGridUsciteSensoreADrawCell(painter, 2, row, cell, 0);
    return image;
  };
  const auto picture = [&](int index) {
    QImage image(cell.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The offsets 12 and 2 centre a 16 by 16 picture in the 40 by 20 cell.
    host.small.Draw(painter, 12, 2, index);
    return image;
  };
  EXPECT_EQ(drawn(1), picture(qyl::devices::kPictureBelow));
  EXPECT_EQ(drawn(3), picture(qyl::devices::kPictureAbove));
  QImage blank(cell.size(), QImage::Format_ARGB32);
  blank.fill(Qt::white);
  EXPECT_EQ(drawn(4), blank);  // past the listed lines
}

TEST_F(SensorOutputsPageTest, EnterOpensThePopupAtTheCurrentLine) {
  Open();
  Grid().SelectCell(1, 2);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // The event is delivered before sendEvent returns, so the popup can be checked right away.
  QApplication::sendEvent(&Grid(), &enter);
  EXPECT_TRUE(page->PopupMenuSensorA->isVisible());
  page->PopupMenuSensorA->hide();
  // The handler returns false for a key it does not use.
  EXPECT_FALSE(page->StringGridUsciteSensoreAKeyPress(Qt::Key_A));
}

TEST_F(SensorOutputsPageTest, InsertTakesTheFirstFreeRowAndWritesTheProgramLast) {
  Open();
  QueueLinkDialog([](Ui::TFormSensoreA& form, QDialog& dialog) {
    form.ComboUscita->setCurrentIndex(2);
    form.ComboLivello->setCurrentIndex(1);
    Press(dialog, "ButtonOk");
  });
  page->ActionSensorInsertExecute();
  // Row 4 is the free one. Output 2 is unit 0, third output; 128 is program 0 with the second
  // level entry. Writing the program last keeps the row free until its output is in place.
  EXPECT_EQ(Writes(), (Lines{"MainUnit UsciteProgrammiSensori[4] Uscita=2", "MainUnit UsciteProgrammiSensori[4] Programma=128"}));
  EXPECT_EQ(page->SensorOutputRow(), 4);
  ShowProgram(0);
  EXPECT_EQ(Grid().Objects(0, 0), 4);
  // The insert made row 4 the current link, so the refilled grid stands on the new line.
  EXPECT_EQ(Grid().Objects(0, Grid().Row()), 4);
  // Rows of unused programs are free for duplicating, never for inserting.
  page->ActionSensorInsertExecute();
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, Text(258));
  EXPECT_EQ(prompt.Messages()[0].caption, Text(259));
  EXPECT_EQ(prompt.Messages()[0].icon, qyl::PromptIcon::Error);
  // Still the one dialog of the first insert: the missing row is reported before a dialog is
  // opened.
  EXPECT_EQ(prompt.Dialogs().size(), 1);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SensorOutputsPageTest, ModifyCancelledAndDeleteAnsweredNoWriteNothing) {
  Open();
  Grid().SelectCell(1, 2);
  QueueLinkDialog([](Ui::TFormSensoreA& form, QDialog& dialog) {
    EXPECT_EQ(form.ComboUP->currentIndex(), 1);
    EXPECT_EQ(form.ComboUscita->currentIndex(), 5);
    EXPECT_EQ(form.ComboLivello->currentIndex(), 1);
    form.ComboUscita->setCurrentIndex(0);
    Press(dialog, "ButtonAnnulla");
  });
  page->ActionSensorModifyExecute();
  EXPECT_EQ(page->SensorOutputRow(), 2);
  prompt.QueueAnswer(qyl::pbNo);
  page->ActionSensorDeleteExecute();
  // Covers both the cancelled change and the refused deletion, since the trace has not been read
  // in between.
  EXPECT_TRUE(Writes().empty());
  ASSERT_EQ(prompt.Questions().size(), 1);
  EXPECT_EQ(prompt.Questions()[0].text, Text(260));
  EXPECT_EQ(prompt.Questions()[0].caption, Text(261));
  EXPECT_EQ(prompt.Questions()[0].defaultButton, qyl::pbNo);

  prompt.QueueAnswer(qyl::pbYes);
  page->ActionSensorDeleteExecute();
  // Deleting writes just the free mark 63 over the program byte, which also clears its two flags;
  // the output byte is left in place.
  EXPECT_EQ(Writes(), Lines{"MainUnit UsciteProgrammiSensori[2] Programma=63"});
  // No link is current after a deletion, so the actions cannot fall on the freed row.
  EXPECT_EQ(page->SensorOutputRow(), -1);
}

TEST_F(SensorOutputsPageTest, ModifyWritesTheLinkAgain) {
  Open();
  Grid().SelectCell(1, 1);
  QueueLinkDialog([](Ui::TFormSensoreA& form, QDialog& dialog) {
    form.ComboAttivazione->setCurrentIndex(1);
    Press(dialog, "ButtonOk");
  });
  page->ActionSensorModifyExecute();
  // The output is written again with its old value and traced as unchanged; the second activation
  // entry adds 64 to program 0.
  EXPECT_EQ(Writes(), (Lines{"MainUnit UsciteProgrammiSensori[0] unchanged", "MainUnit UsciteProgrammiSensori[0] Programma=64"}));
}

TEST_F(SensorOutputsPageTest, DuplicateCancelledFreesTheCopyAndKeepsTheSource) {
  Open();
  Grid().SelectCell(1, 2);
  page->ActionSensorDuplicateExecute();  // the dialog has no script: cancelled
  // The copy is stored before the dialog opens: 21 is 0x15 and 128 is 0x80, both from link row 2.
  // Cancelling then writes 63 to free the row again.
  EXPECT_EQ(Writes(), (Lines{"MainUnit UsciteProgrammiSensori[4] Uscita=21", "MainUnit UsciteProgrammiSensori[4] Programma=128",
                             "MainUnit UsciteProgrammiSensori[4] Programma=63"}));
  EXPECT_EQ(page->SensorOutputRow(), 2);

  QueueLinkDialog([](Ui::TFormSensoreA&, QDialog& dialog) { Press(dialog, "ButtonOk"); });
  page->ActionSensorDuplicateExecute();
  // A confirmed copy becomes the current link, whereas the cancelled one went back to its source,
  // row 2.
  EXPECT_EQ(page->SensorOutputRow(), 4);
  // The copy's output is still there from the cancelled copy; the dialog writes it again.
  EXPECT_EQ(Writes(), (Lines{"MainUnit UsciteProgrammiSensori[4] unchanged", "MainUnit UsciteProgrammiSensori[4] Programma=128",
                             "MainUnit UsciteProgrammiSensori[4] unchanged", "MainUnit UsciteProgrammiSensori[4] unchanged"}));
}

TEST_F(SensorOutputsPageTest, ActionsWithoutAListedLineDoNothing) {
  Open();
  ShowProgram(5);
  page->ActionSensorModifyExecute();
  page->ActionSensorDeleteExecute();
  page->ActionSensorDuplicateExecute();
  // Row 4 is free, so it is the program number 63 alone that stops the insert.
  page->SetSensorProgramRow(63);
  page->ActionSensorInsertExecute();
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(prompt.Dialogs().isEmpty());
  EXPECT_TRUE(prompt.Questions().isEmpty());
}

TEST_F(SensorOutputsPageTest, CalibrationActionOpensTheChoice) {
  Open();
  // The action is enabled by hand so that the click on its button gets through. The choice has no
  // script and closes without sending a command.
  Form().ActionSensorCalibration->setEnabled(true);
  Form().ButtonCalibrazione->click();
  EXPECT_EQ(prompt.Dialogs(), QStringList{"FormSceltaCal"});
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
