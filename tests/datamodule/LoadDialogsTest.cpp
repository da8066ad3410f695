// The load-progress window and the three mapping dialogs, headless.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTableWidget>

#include "datamodule/dialogs/TFormCaricaDati.h"
#include "datamodule/dialogs/TFormCaricaMapping.h"
#include "texts/FakeTexts.h"

namespace {

class LoadDialogsTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // QApplication keeps references to argc and argv for as long as it lives, hence the statics.
    // One instance serves the whole process, as Qt allows no second one.
    static int argc = 1;
    static char name[] = "datamodule_load_dialogs_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

 protected:
  // Answers "text N" for text number N, so the expectations below check which number a control
  // asks for, whatever the language.
  qyl::FakeTexts texts;
};

// In the order of the load steps, which count from 1: step 2 is "UP", step 5 is "Ethernet".
const char* const kRows[] = {"Controller", "UP", "Sensor", "Pump", "Ethernet", "SMS"};

// Gives null for an unknown name, so a renamed control ends the test at the first use.
QLabel* Child(QWidget& form, const QString& name) { return form.findChild<QLabel*>(name); }

TEST_F(LoadDialogsTest, TheProgressWindowMarksTheRunningRowAndKeepsAFailure) {
  TFormCaricaDati form;
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form.isModal());
  EXPECT_EQ(form.windowTitle(), "text 64");
  EXPECT_EQ(Child(form, "LabelAttesaCarica")->text(), "text 198");
  EXPECT_EQ(Child(form, "LabelSMS")->text(), "text 731");
  EXPECT_EQ(form.FLoadStep, 1);
  QLabel* current = Child(form, "ImageCurrent");
  ASSERT_NE(current->movie(), nullptr);
  EXPECT_TRUE(current->movie()->isValid());
  EXPECT_EQ(current->movie()->frameCount(), 8);

  form.SetLoadMode(1);
  EXPECT_TRUE(form.isVisible());
  // No row has a result yet, so neither a success nor an error image may show.
  for (int row = 0; row < 6; ++row) EXPECT_FALSE(Child(form, QStringLiteral("Image") + kRows[row])->isVisible());
  const QColor normal = Child(form, "LabelUP")->palette().color(QPalette::WindowText);
  const QColor link = form.palette().color(QPalette::Link);
  EXPECT_EQ(Child(form, "LabelController")->palette().color(QPalette::WindowText), link)
      << "the running row stays marked under the mode's texts";
  EXPECT_TRUE(current->isVisible());

  // Step 4 is left without a result, to show that moving on takes the mark off its label.
  form.SetLoadStep(4);
  form.SetLoadStep(5);
  EXPECT_EQ(current->pos(), Child(form, "ImageEthernet")->pos());
  EXPECT_TRUE(current->isVisible());
  EXPECT_EQ(Child(form, "LabelEthernet")->palette().color(QPalette::WindowText), link);
  EXPECT_EQ(Child(form, "LabelPump")->palette().color(QPalette::WindowText), normal);

  // Result 0 is a failure: the row gets the error image and the animation disappears.
  form.SetLoadStepResult(0);
  QLabel* ethernet = Child(form, "ImageEthernet");
  EXPECT_TRUE(ethernet->isVisible());
  EXPECT_FALSE(current->isVisible());
  EXPECT_EQ(ethernet->pixmap().toImage(), Child(form, "ImageError")->pixmap().toImage());
  EXPECT_EQ(Child(form, "LabelEthernet")->palette().color(QPalette::WindowText), normal) << "ended: not running";
  form.SetLoadStep(5);  // the current row: nothing changes, not even the result
  EXPECT_EQ(form.FStepResult, 0);
  EXPECT_FALSE(current->isVisible());
  // Setting the current step again does nothing, so the row has to be left and entered anew before
  // a second result can be tried on it.
  form.SetLoadStep(6);
  form.SetLoadStep(5);
  form.SetLoadStepResult(1);
  EXPECT_EQ(ethernet->pixmap().toImage(), Child(form, "ImageError")->pixmap().toImage());  // the failure stays
  // The counterpart: a success on a row that has not failed shows another image, so the
  // comparisons above do tell the two apart.
  form.SetLoadStep(2);
  form.SetLoadStepResult(1);
  EXPECT_NE(Child(form, "ImageUP")->pixmap().toImage(), Child(form, "ImageError")->pixmap().toImage());

  form.SetLoadMode(2);
  EXPECT_EQ(form.windowTitle(), "text 66");
  EXPECT_EQ(Child(form, "LabelAttesaCarica")->text(), "text 893");
  EXPECT_EQ(Child(form, "LabelController")->text(), "text 887");
  EXPECT_EQ(Child(form, "LabelUP")->palette().color(QPalette::WindowText), normal);
  EXPECT_FALSE(current->isVisible()) << "no row runs";
}

// The candidates stand in the opposite order to the units, so that a row number mistaken for a
// candidate number is noticed: row 1, "unit 8", takes candidate 0, "file 8".
TDeviceMappingModel TwoUnits(TMappingKind kind) {
  return TDeviceMappingModel(kind, {{"file 8", 8}, {"file 4", 4}}, {{"unit 4", 4}, {"unit 8", 8}});
}

TEST_F(LoadDialogsTest, TheMappingDialogsShowTheModelAndCommitEachPick) {
  struct Case {
    TMappingKind kind;
    const char* name;
    const char* explanation;
    int caption;
  };
  // The three texts of a dialog have consecutive numbers. For the power units 208 is the caption,
  // 209 the explanation and 210 the first column's header.
  for (const Case& c : {Case{TMappingKind::PowerUnits, "FormCaricaUP", "LabelAnomalieUp", 208},
                        Case{TMappingKind::Pumps, "FormCaricaPompe", "LabelAnomalieUp", 659},
                        Case{TMappingKind::Sensors, "FormCaricaSensori", "LabelAnomalieSensori", 203}}) {
    // The dialog writes its picks into this model, so the model is declared first and outlives it.
    TDeviceMappingModel model = TwoUnits(c.kind);
    std::unique_ptr<TFormCaricaMapping> dialog;
    if (c.kind == TMappingKind::PowerUnits) dialog = std::make_unique<TFormCaricaUP>(model, nullptr);
    if (c.kind == TMappingKind::Pumps) dialog = std::make_unique<TFormCaricaPompe>(model, nullptr);
    if (c.kind == TMappingKind::Sensors) dialog = std::make_unique<TFormCaricaSensori>(model, nullptr);
    EXPECT_EQ(dialog->objectName(), c.name);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("text %1").arg(c.caption));
    EXPECT_EQ(Child(*dialog, c.explanation)->text(), QStringLiteral("text %1").arg(c.caption + 1));
    EXPECT_TRUE(dialog->isModal());
    auto* table = dialog->findChild<QTableWidget*>("ListRealDevices");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("text %1").arg(c.caption + 2));
    EXPECT_EQ(table->item(1, 0)->text(), "unit 8");
    EXPECT_FALSE(table->item(1, 0)->flags() & Qt::ItemIsEditable);
    auto* ignore = dialog->findChild<QPushButton*>("ButtonIgnora");
    // A child counts as visible only once its window is shown; before that the check on the button
    // would pass in any case.
    dialog->show();
    EXPECT_FALSE(ignore->isVisible());
    EXPECT_EQ(dialog->findChild<QPushButton*>("ButtonOk")->text(), "text 183");
    EXPECT_EQ(dialog->findChild<QPushButton*>("ButtonInterrompi")->text(), "text 186");

    // The value cell's editor offers what fits the row and commits a pick at once.
    table->setCurrentCell(1, 1);
    // The combo box exists only while the cell is edited, so it can be looked up only after this
    // call.
    table->editItem(table->item(1, 1));
    auto* list = table->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEditable());
    // The empty entry and "file 8"; "file 4" has another size than this unit.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1), "file 8");
    list->setCurrentIndex(1);
    // Qt sends activated for a user's pick but not for setCurrentIndex, so the test sends it
    // itself.
    emit list->activated(1);
    EXPECT_EQ(table->item(1, 1)->text(), "file 8");
    // Counted without the empty entry: list index 1 is candidate 0.
    EXPECT_EQ(model.ChosenCandidate(1), 0);

    dialog->findChild<QPushButton*>("ButtonOk")->click();
    EXPECT_TRUE(dialog->isVisible());  // a row is still empty
    dialog->ListRealDevicesStringsChange(0, "file 4");
    // A chosen candidate drops out of its own row's list too, and "file 8" does not fit, which
    // leaves the empty entry.
    EXPECT_EQ(dialog->ListRealDevicesGetPickList(0), QStringList{QString()});
    dialog->findChild<QPushButton*>("ButtonOk")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  }
}

TEST_F(LoadDialogsTest, ThePickListsLeaveOutOtherSizesAndChosenCandidates) {
  TDeviceMappingModel model(TMappingKind::PowerUnits, {{"a", 8}, {"b", 8}, {"c", 4}, {"d", -1}},
                            {{"x", 8}, {"y", 8}, {"z", 6}});
  // Entry 0 is the empty one, so candidate n stands at index n + 1. The lists for single rows
  // below hold these indices.
  EXPECT_EQ(model.PickList(), (QStringList{QString(), "a", "b", "c", "d"}));
  EXPECT_EQ(model.ListRealDevicesGetPickList(0), (std::vector<int>{0, 1, 2}));
  // No candidate has size 6, so this row can stay empty only, and the size -1 of "d" matches no
  // row.
  EXPECT_EQ(model.ListRealDevicesGetPickList(2), (std::vector<int>{0}));
  EXPECT_TRUE(model.ListRealDevicesStringsChange(1, 2));
  EXPECT_EQ(model.ListRealDevicesGetPickList(0), (std::vector<int>{0, 1}));
  EXPECT_FALSE(model.ListRealDevicesStringsChange(0, 2));  // taken by the second row
  EXPECT_FALSE(model.ListRealDevicesStringsChange(0, 3));  // another size
  EXPECT_TRUE(model.ListRealDevicesStringsChange(0, 1));
  // Two rows are filled, but the third is empty, and one empty row is enough to refuse.
  EXPECT_FALSE(model.ButtonOkClick());
  EXPECT_EQ(model.ChosenCandidate(2), -1);
  EXPECT_EQ(model.RowValue(0), "a");
}

}  // namespace
