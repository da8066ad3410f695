// The map grid's editing dialogs, answered by scripts on the modal dialog: a value applied to the
// selected cells, and the reference values with their order check.
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include "controls/TNumericEdit.h"
#include "dormant/grid/TFormModMappa.h"
#include "dormant/grid/TFormRiferimenti.h"
#include "tests/components/dormant/GridFixture.h"

namespace {

using MapDialogs = GridTest;

// Types `value`, chooses `mode` (a radio button's name) and presses `button`.
qyl::ScriptedPrompt::DialogScript Answer(const char* value, const char* mode, const char* button,
                                         QStringList* seen = nullptr) {
  // The script runs only when the dialog opens, after Answer has returned, so it holds copies of
  // its arguments. The list behind `seen` is the caller's and must still exist then.
  return [=](QDialog& dialog) {
    auto& form = static_cast<TFormModMappa&>(dialog);
    // Taken before anything is typed, so it records the value and mode the dialog opened with.
    if (seen) *seen = {form.EditValore()->text(), QString::number(form.ItemIndex())};
    form.EditValore()->setText(value);
    form.findChild<QRadioButton*>(mode)->setChecked(true);
    form.findChild<QPushButton*>(button)->click();
  };
}

TEST_F(MapDialogs, OneCellStartsAbsoluteAndAPercentageScalesIt) {
  grid->SetCell(1, 2);  // holds 40
  QStringList seen;
  prompt.QueueDialog("FormModMappa", Answer("-25", "Modalita2", "ButtonOK", &seen));
  grid->EditValoriMappa();
  EXPECT_EQ(seen, (QStringList{"40", "0"}));
  // Minus 25 per cent of 40 is 30, written to row 1, column 0, since the grid position counts the
  // headers.
  EXPECT_EQ(Writes(), (CallList{"1 0 30"}));
  EXPECT_EQ(grid->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MapDialogs, ASelectionStartsRelativeAndIsWrittenRowByRow) {
  // The order is left, top, right, bottom, so this selects all six data cells and leaves the
  // headers out.
  grid->SetSelection({1, 1, 3, 2});
  QStringList seen;
  prompt.QueueDialog("FormModMappa", Answer("1.5", "Modalita1", "ButtonOK", &seen));
  grid->EditValoriMappa();
  // Several cells have no single value to offer, so the dialog opens with 0 in the relative mode,
  // index 1.
  EXPECT_EQ(seen, (QStringList{"0", "1"}));
  // 1.5 is added to each cell's own value and the result is rounded for the device: 10 gives 11.5
  // and goes out as 12.
  EXPECT_EQ(Writes(), (CallList{"0 0 12", "0 1 22", "0 2 32", "1 0 42", "1 1 52", "1 2 62"}));
}

TEST_F(MapDialogs, CancelWritesNothingButKeepsTheModeUntilTheNextOpening) {
  grid->SetSelection({1, 1, 2, 1});
  prompt.QueueDialog("FormModMappa", Answer("5", "Modalita2", "ButtonAnnulla"));
  grid->EditValoriMappa();
  EXPECT_TRUE(Writes().empty());
  TFormModMappa* dialog = grid->ModifyDialog();
  ASSERT_NE(dialog, nullptr);
  // The grid keeps the dialog object after it closes, so the mode chosen before cancelling can
  // still be read from it.
  EXPECT_EQ(dialog->Mode(), TFormModMappa::mmPercentage);
  grid->SetCell(2, 1);
  QStringList seen;
  prompt.QueueDialog("FormModMappa", Answer("3", "Modalita0", "ButtonOK", &seen));
  grid->EditValoriMappa();
  // Opening on a single cell sets the mode back to absolute, index 0, and loads that cell's 20;
  // the percentage left by the cancelled run has no effect.
  EXPECT_EQ(seen, (QStringList{"20", "0"}));
  EXPECT_EQ(grid->ModifyDialog(), dialog);  // made once
  EXPECT_EQ(Writes(), (CallList{"0 1 3"}));
}

TEST_F(MapDialogs, TheGridsTextsReachTheDialog) {
  // The mode keys count from one and the radio buttons from zero, so Mode3 names Modalita2. An
  // unknown key is ignored, and a text without a key keeps the dialog's default.
  grid->SetMsgStrings({"Caption=Map values", "ButtonOk=Apply", "Mode3=Per cent", "Other=x"});
  prompt.QueueDialog("FormModMappa", [](QDialog& dialog) {
    auto& form = static_cast<TFormModMappa&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Map values");
    EXPECT_EQ(form.ButtonOK()->text(), "Apply");
    EXPECT_EQ(form.ButtonAnnulla()->text(), "&Annulla");
    EXPECT_EQ(form.findChild<QRadioButton*>("Modalita2")->text(), "Per cent");
    EXPECT_EQ(form.GroupModalita()->title(), "Modalit\u00E0");
  });
  grid->EditValoriMappa();
  // The dialog exists by now, and new texts reach it at once, without another opening.
  grid->SetMsgStrings({"GroupMode=Mode"});
  EXPECT_EQ(grid->ModifyDialog()->GroupModalita()->title(), "Mode");
}

// Shows the reference dialog, checks each edit's number and name, sets the values and presses OK.
qyl::ScriptedPrompt::DialogScript References(std::vector<double> values, bool* stayedOpen = nullptr) {
  return [=](QDialog& dialog) {
    auto& form = static_cast<TFormRiferimenti&>(dialog);
    // The form has to be visible before OK is pressed, or isVisible below could not tell a refused
    // press from an accepted one.
    form.show();
    EXPECT_EQ(form.FRefCount, static_cast<int>(values.size()));
    // Edits are indexed from zero, so the index equal to the count is the first without an edit
    // and gives null.
    EXPECT_EQ(form.Edit(static_cast<int>(values.size())), nullptr);
    for (size_t i = 0; i < values.size(); ++i) form.Edit(static_cast<int>(i))->SetDouble(values[i]);
    form.ButtonOk()->click();
    // An accepted press hides the dialog. One that is still visible without an accepted result has
    // refused the values.
    if (stayedOpen) *stayedOpen = form.isVisible() && form.result() != QDialog::Accepted;
  };
}

TEST_F(MapDialogs, AscendingReferencesRefuseAnEqualPair) {
  grid->ColReferences()->SortType = TGridReference::stAscent;
  SetReferences(columns, {10, 20, 20, 30});
  // Setting the references writes to the library as well, so those calls are thrown away before
  // the dialog's own writes are counted.
  TakeCalls(library);
  bool stayedOpen = false;
  QString focused;
  // Captures by reference, which works because the dialog runs inside EditRiferimentiMappa, while
  // these locals still exist.
  prompt.QueueDialog("FormRiferimenti", [&](QDialog& dialog) {
    References({10, 20, 20, 30}, &stayedOpen)(dialog);
    focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
    // The refused OK leaves the dialog open, so the script has to end it with the cancel button.
    static_cast<TFormRiferimenti&>(dialog).ButtonAnnulla()->click();
  });
  grid->EditRiferimentiMappa(true);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(focused, "Edit1");
  ASSERT_EQ(prompt.Messages().size(), 1);
  EXPECT_EQ(prompt.Messages()[0].text, "I riferimenti devono essere ordinati!");
  EXPECT_EQ(prompt.Messages()[0].caption, "Modifica riferimenti");
  EXPECT_EQ(prompt.Messages()[0].icon, qyl::PromptIcon::Error);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(MapDialogs, DescendingReferencesPassAndAreWritten) {
  grid->RowReferences()->SortType = TGridReference::stDescent;
  SetReferences(rows, {30, 20, 10});
  TakeCalls(library);
  // 30, 25, -10 falls at every step and passes. The negative value can be sent because the fixture
  // makes the rows signed.
  prompt.QueueDialog("FormRiferimenti", References({30, 25, -10}));
  grid->EditRiferimentiMappa(false);
  EXPECT_TRUE(prompt.Messages().isEmpty());
  // Every reference is written, including the 30 that did not change.
  EXPECT_EQ(Writes(), (CallList{"0 30", "1 25", "2 -10"}));
}

TEST_F(MapDialogs, OneReferenceNeedsNoOrderAndTheTextsAreTheReferences) {
  grid->ColReferences()->SortType = TGridReference::stAscent;
  // These texts belong to the column reference, not to the grid. Here a missing key leaves the
  // text empty, unlike the map dialog, which keeps its default.
  grid->ColReferences()->SetMsgStrings({"Caption=Breakpoints", "RefLabel=Point", "ButtonOk=Done"});
  columns.SetValueMin(-50);
  columns.SetValueMax(-5);
  SetReferences(columns, {-20});
  TakeCalls(library);
  prompt.QueueDialog("FormRiferimenti", [](QDialog& dialog) {
    auto& form = static_cast<TFormRiferimenti&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Breakpoints");
    EXPECT_EQ(form.ButtonOk()->text(), "Done");
    EXPECT_EQ(form.ButtonAnnulla()->text(), "");
    EXPECT_EQ(form.LabelTitolo()->text(), "");
    const QList<QLabel*> labels = form.BoxRiferimenti()->widget()->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    // The label text is followed by a number that counts from one, although the edits count from
    // zero.
    EXPECT_EQ(labels[0]->text(), "Point 1");
    TNumericEdit* edit = form.Edit(0);
    EXPECT_EQ(edit->MinValue(), -50);  // a wholly negative range keeps both limits
    EXPECT_EQ(edit->MaxValue(), -5);
    // -70 lies below the minimum, so the edit brings it to -50, and that is what gets written.
    // With one value there is no pair to compare, so the ascending order cannot fail.
    edit->setText("-70");
    form.ButtonOk()->click();
  });
  grid->EditRiferimentiMappa(true);
  EXPECT_EQ(Writes(), (CallList{"0 -50"}));
}

TEST_F(MapDialogs, AReadOnlyOrMissingReferenceOpensNoDialog) {
  columns.ReadOnly = true;
  grid->EditRiferimentiMappa(true);
  // A reference made of strings has no numeric vector to edit, so it is turned away just as the
  // read-only columns are.
  grid->RowReferences()->SetType(TGridReference::rtStrings);
  grid->EditRiferimentiMappa(false);
  EXPECT_TRUE(prompt.Dialogs().isEmpty());
}

}  // namespace
