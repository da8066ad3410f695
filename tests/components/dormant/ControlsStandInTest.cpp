// Bound controls end to end through the serial library stand-in against the simulator on a pty,
// in both byte orders: what the user does in a control lands in the device, and a label on a
// polled packet follows the device's changes (waited by event).
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "tests/components/dormant/StandInFixture.h"
#include "dormant/controls/TQylCheckBox.h"
#include "dormant/controls/TQylComboBox.h"
#include "dormant/controls/TQylLabel.h"
#include "dormant/controls/TValueEditEx.h"
#include "dormant/grid/TQylGrid.h"
#include "dormant/items/TDataRefresher.h"
#include "dormant/items/TQylPacketData.h"

namespace {

using namespace standin;

// Plays user actions on real widgets and looks for the result in the simulator's own item
// contents, so the whole path from control through item and connection to the device is covered.
// The last test runs the other way: the device changes and a polled packet brings the value to a
// label. That path needs a running event loop, which ProcessEventsUntil provides, with this
// constant as its limit so that a value that never arrives fails the test instead of hanging it.
constexpr int kDeadlineMs = 30000;

class ControlsStandIn : public StandInTest {
 protected:
  // Runs before the fixture object is built, which matters because its QWidget member needs an
  // application. QApplication keeps references to argc and argv, so they are static. An
  // application that already exists is reused, since there can be only one.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "dormant_controls_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  static bool ProcessEventsUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(kDeadlineMs);
    // The condition is tested before the deadline, so one that already holds succeeds without
    // processing an event.
    while (!condition()) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
  }
  // Asks the engine directly instead of the item, so a value that was only held locally would not
  // pass.
  Bytes Byte() const { return engine.ItemContents(kAddress, kByte); }

  QWidget window;
};

TEST_P(ControlsStandIn, WhatTheUserDoesInAControlLandsInTheDevice) {
  TQylNumber number(nullptr, kByte, -1, -1);
  number.SetConnection(&connection.connection);
  TValueEditEx edit(&window);
  edit.SetNumber(&number);
  edit.clear();
  QTest::keyClicks(&edit, "42");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(Byte(), (Bytes{42}));

  TQylCheckBox box(&window);  // checked: not 0; the checked value 1
  box.SetNumber(&number);
  box.click();
  // Ending at 1 means that the click checked the box: binding alone had not checked it, although
  // the device held 42.
  EXPECT_EQ(Byte(), (Bytes{1}));

  TQylComboBox combo(&window);
  combo.addItems({"a", "b", "c"});
  combo.SetNumber(&number);
  // Fetches the 1 written by the check box, so that the wheel below has a known start and steps
  // from 1 to 2.
  ASSERT_TRUE(combo.InitData());
  EXPECT_EQ(combo.currentIndex(), 1);
  QWheelEvent wheel(QPointF(5, 5), combo.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&combo, &wheel);
  EXPECT_EQ(Byte(), (Bytes{2}));
}

TEST_P(ControlsStandIn, AMapCellTypedInTheGridLandsInTheDevice) {
  TQylMatrix matrix(nullptr, kMatrix);
  matrix.SetDataLength(2);
  matrix.SetColCount(4);
  matrix.SetRowCount(3);
  matrix.SetConnection(&connection.connection);
  TQylGrid grid(&window);
  grid.SetMatrix(&matrix);
  grid.SetOptions(grid.Options() | TQylGrid::goEditing);
  // Grid row 0 and column 0 are headers, so map indexes are one lower. The cell's start value is
  // 1000 + 1 * 4 + 2 = 1006.
  const QModelIndex cell = grid.model()->index(2, 3);  // map row 1, column 2
  grid.setCurrentIndex(cell);
  grid.edit(cell);
  // The delegate creates the editor itself, so the test finds it by its object name.
  auto* editor = grid.findChild<QLineEdit*>("InplaceEditor");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "1006");
  editor->setText("77");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits in a queued call
  const Bytes contents = engine.ItemContents(kAddress, kMatrix);
  ASSERT_EQ(contents.size(), 24u);
  // The cell is element 1 * 4 + 2 = 6 in row order, and with two bytes each it starts at byte 12.
  EXPECT_EQ(Bytes(contents.begin() + 12, contents.begin() + 14), Word(77, BigEndian()));
}

TEST_P(ControlsStandIn, ALabelOnAPolledPacketFollowsTheDevice) {
  // Declared before the packet and the label, so it is destroyed after both; the label goes first
  // and the packet it shows second.
  TDataRefresher refresher;
  refresher.SetConnection(&connection.connection);
  TQylPacketData packet(nullptr, kRecord);
  packet.SetDataLength(2);
  // Skips the first byte of the record: the value is made of the bytes at positions 1 and 2.
  packet.SetOffset(1);
  packet.SetTimeInterval(20);
  packet.SetDataRefresher(&refresher);
  packet.SetActive(true);
  TQylLabel label(&window);
  label.SetValue(&packet);
  // Enabled last, when packet and label are fully set up.
  refresher.SetEnabled(true);
  // 2312 is 9 * 256 + 8, low byte first. The same text is expected in both byte orders, so a
  // packet's value does not follow the device's order.
  ASSERT_TRUE(ProcessEventsUntil([&] { return label.text() == "2312"; }));  // bytes 8 and 9
  // Changes the device behind the connection's back, so only the next poll can bring 3 * 256 + 2 =
  // 770 to the label.
  ASSERT_TRUE(engine.SetItemContents(kAddress, kRecord, {1, 2, 3}));
  ASSERT_TRUE(ProcessEventsUntil([&] { return label.text() == "770"; }));  // bytes 2 and 3
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ControlsStandIn, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

}  // namespace
