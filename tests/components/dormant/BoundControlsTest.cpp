// The bound check box, combo box and value edit over the recording serial library: what each
// shows of its item, what a user's action writes, and what it never writes.
#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

#include "tests/components/dormant/DormantFixture.h"
#include "tests/components/dormant/WidgetFixture.h"
#include "dormant/controls/TQylCheckBox.h"
#include "dormant/controls/TQylComboBox.h"
#include "dormant/controls/TValueEditEx.h"

namespace {

using CallList = std::vector<std::string>;

// Binds one control at a time to a single number and plays the user's clicks, keys and wheel turns
// on it. The recording library takes the place of the device: its journal tells what was written,
// ReadValues scripts what a read returns, and Results scripts whether a call succeeds. Changes
// coming from the device are imitated by sending the control the same messages through Perform.
// Reading the journal also empties it, so each check covers only the calls since the previous one.
class BoundControls : public DormantWidgetTest, public RecordingConnection {
 protected:
  // The library must be loaded before a test scripts it. A failed ASSERT here makes the test
  // framework skip the test body, so the tests may use the library pointer unchecked.
  void SetUp() override {
    library = Library();
    ASSERT_NE(library, nullptr);
    number.SetConnection(&connection);
    window.resize(300, 200);
  }
  void ShowWindow() {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // The writes the library took since the last time.
  CallList Writes() {
    CallList writes;
    // Reads are dropped along with the emptied journal, so a test that cares about them must call
    // TakeCalls itself, before this.
    for (const std::string& call : TakeCalls(library))
      if (call.rfind("Write", 0) == 0) writes.push_back(call);
    return writes;
  }
  // Hands the control the polled raw value, as the refresher does.
  static void Deliver(TDataMessageReceiver& control, int raw) {
    // Passes the address of a local, which is valid only during this call.
    control.Perform(WM_DATAAVAILABLE, reinterpret_cast<intptr_t>(&raw), 0);
  }

  TRecordingSerLibrary* library = nullptr;
  // The journal prints the item number in hex, hence the 15 in the expected calls, while the
  // written value after it is decimal.
  TQylNumber number{nullptr, 0x15, -1, -1};
};

TEST_F(BoundControls, AMaskedBitCheckBoxWritesItsBitOverTheOthers) {
  TQylCheckBox box(&window);
  box.SetCheckCondition(TQylCheckBox::ccMaskedBit);
  box.SetConditionValue(4);
  box.CheckedValue = 4;
  box.UncheckedValue = 0;
  // 13 is binary 1101, so the bit of value 4 is set and the box must come up checked once InitData
  // has read it.
  library->ReadValues = {13};
  box.SetNumber(&number);
  EXPECT_TRUE(TakeCalls(library).empty());  // binding reads nothing
  EXPECT_FALSE(box.isChecked());
  ASSERT_TRUE(box.InitData());
  EXPECT_TRUE(box.isChecked());
  box.click();
  // Clearing the bit gives 13 - 4 = 9, and setting it again gives 13. Writing the bare 0 or 4
  // would destroy bits 1 and 8, which belong to the same item.
  EXPECT_EQ(Writes(), (CallList{"WriteValue 15 9"}));
  box.click();
  EXPECT_EQ(Writes(), (CallList{"WriteValue 15 13"}));
  EXPECT_TRUE(box.isChecked());
}

TEST_F(BoundControls, AReadOnlyItemPutsTheCheckBoxBackWithoutAClick) {
  TQylCheckBox box(&window);
  box.SetCheckCondition(TQylCheckBox::ccEqualTo);
  box.SetConditionValue(1);
  number.ReadOnly = true;
  number.InitData(std::array<int, 1>{0}.data());
  box.SetNumber(&number);
  QSignalSpy clicks(&box, &QCheckBox::clicked);
  // The click first toggles the box, and the refused change then puts it back to the held 0, which
  // is not the condition value 1.
  box.click();
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(clicks.count(), 1);  // the user's; the reset raised none
  EXPECT_TRUE(Writes().empty());
}

TEST_F(BoundControls, AComboBoxSelectsTheRoundedValueOnlyWhenItIsAnIndex) {
  TQylComboBox combo(&window);
  combo.addItems({"a", "b", "c"});
  // Without the sign, -4 would reach the event as a positive number.
  number.SetSigned(true);
  number.Transformation = ttCustom;
  number.OnConvertToUser = [](TQylSerialData*, int raw, double& user) { user = raw / 10.0; };
  combo.SetNumber(&number);
  // With three entries, 2.6 rounds to 3 and is past the end, 1.5 rounds to 2, and 0.4 rounds to 0.
  // The negative -0.4 selects nothing, even though rounding to the nearest integer would give 0.
  const struct { int raw; int index; } cases[] = {{26, -1}, {15, 2}, {-4, -1}, {4, 0}};
  for (const auto& c : cases) {
    Deliver(combo, c.raw);
    EXPECT_EQ(combo.currentIndex(), c.index) << c.raw;
    EXPECT_EQ(combo.SavedIndex(), c.index);
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(BoundControls, AComboBoxListWrapsEscReturnsAndTheWheelWritesAtOnce) {
  // An animated list would not be open or closed yet when the next line checks it.
  QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
  ShowWindow();
  TQylComboBox combo(&window);
  combo.addItems({"a", "b", "c"});
  combo.SetNumber(&number);
  combo.show();
  combo.setFocus();
  Deliver(combo, 1);
  QTest::keyClick(&combo, Qt::Key_Return);  // opens the list
  ASSERT_TRUE(combo.view()->isVisible());
  EXPECT_TRUE(combo.Choosing());
  // Moves only the highlight in the open list. The combo's own index stays 1, which is what Escape
  // must return to.
  combo.view()->setCurrentIndex(combo.model()->index(2, 0));
  // Down on the last row, 2, wraps round to row 0.
  QTest::keyClick(combo.view(), Qt::Key_Down);
  EXPECT_EQ(combo.view()->currentIndex().row(), 0);
  QTest::keyClick(combo.view(), Qt::Key_Escape);
  EXPECT_FALSE(combo.view()->isVisible());
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_TRUE(Writes().empty());

  // An angle of -120 is one notch towards the user, which moves the choice from 1 to 2 without
  // opening the list.
  QWheelEvent wheel(QPointF(5, 5), combo.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&combo, &wheel);
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_EQ(Writes(), (CallList{"WriteValue 15 2"}));
  EXPECT_EQ(combo.SavedIndex(), 2);
}

TEST_F(BoundControls, AValueEditTakesOnlyWhatTheItemCanHold) {
  TValueEditEx edit(&window);
  edit.SetNumber(&number);
  // With both limits at 0 there would be no limits; a maximum of 100 makes the range 0 to 100, in
  // which a minus sign has no use.
  number.SetValueMax(100);
  // A key that cannot lead to a valid value is dropped and the rest of the typing goes on: the
  // minus goes because of the range, the point because whole steps need none, and the second point
  // because one is already there.
  const struct { double precision; const char* typed; const char* shown; } cases[] = {
      {0, "-5", "5"}, {1, "1.5", "15"}, {0.5, "1.5.", "1.5"},
  };
  for (const auto& c : cases) {
    number.SetPrecision(c.precision);
    edit.clear();
    QTest::keyClicks(&edit, c.typed);
    EXPECT_EQ(edit.text(), c.shown) << c.typed;
  }
  // Without an item there is neither range nor precision to obey, so sign and point pass, but a
  // letter still does not.
  edit.SetNumber(nullptr);
  edit.clear();
  QTest::keyClicks(&edit, "-2.5x");
  EXPECT_EQ(edit.text(), "-2.5");
}

TEST_F(BoundControls, AValueEditWritesOnEnterAndShowsTheItemWhenRefused) {
  TValueEditEx edit(&window);
  number.InitData(std::array<int, 1>{7}.data());
  edit.SetNumber(&number);
  edit.clear();
  QTest::keyClicks(&edit, "42");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(Writes(), (CallList{"WriteValue 15 42"}));

  // Scripts the next call to fail. The write is still attempted and recorded, then the edit falls
  // back to 42, the last value the item accepted.
  library->Results = {false};
  edit.clear();
  QTest::keyClicks(&edit, "50");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(Writes(), (CallList{"WriteValue 15 50"}));
  EXPECT_EQ(edit.text(), "42");
  // The restored text is selected, so typing again replaces it.
  EXPECT_EQ(edit.selectedText(), "42");
}

TEST_F(BoundControls, AValueEditHidesWhileTheDeviceLacksItsItem) {
  TValueEditEx edit(&window);
  number.InitData(std::array<int, 1>{3}.data());
  edit.SetNumber(&number);
  edit.SetDataDefAspect(TValueEditEx::ddInvisible);
  edit.Perform(WM_COMERROR, reinterpret_cast<intptr_t>(&number), 1);  // another flag: no change
  // isHidden tells whether the control itself was hidden. The window is never shown here, so
  // isVisible would be false in either case.
  EXPECT_FALSE(edit.isHidden());
  edit.Perform(WM_COMERROR, reinterpret_cast<intptr_t>(&number), kSerItemNotDefined);
  EXPECT_TRUE(edit.isHidden());
  EXPECT_TRUE(edit.EditLabel()->isHidden());
  // A data change for the item proves it exists again, so the edit and its label both return and
  // the held 3 is shown.
  edit.Perform(WM_DATACHANGED, reinterpret_cast<intptr_t>(&number), 0);
  EXPECT_FALSE(edit.isHidden());
  EXPECT_FALSE(edit.EditLabel()->isHidden());
  EXPECT_EQ(edit.text(), "3");

  edit.Perform(WM_COMERROR, reinterpret_cast<intptr_t>(&number), kSerItemNotDefined);
  // Changing the aspect shows the edit at once, without waiting for a message. DataDefined stays
  // false, since only the display rule changed and not what is known of the device.
  edit.SetDataDefAspect(TValueEditEx::ddNone);
  EXPECT_FALSE(edit.isHidden());
  EXPECT_FALSE(edit.DataDefined());
}

}  // namespace
