// The older numeric labeled edit and text edit, headless: limits and steps, keys, the built-in
// move and resize, the confirmed text and its veto, and the focus by mode.
#include <QTest>

#include "dormant/controls/TEditEx.h"
#include "dormant/controls/TQylLabeledEdit.h"
#include "tests/components/dormant/WidgetFixture.h"

namespace {

// Exercises two line edits by feeding them keys, mouse events and focus changes, then checking
// text, geometry and focus. Tests that depend on focus call ShowWindow() first and show their
// edits, because keys that move the focus need an active window. The mouse test sends its events
// straight to the edit instead. In both controls the text shown can differ from the value last
// confirmed, and many of the checks are about when the two meet again.
class OlderEdits : public DormantWidgetTest {
 protected:
  void ShowWindow() {
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    // Activation arrives through the event loop, so it has to be waited for before a test sets the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
};

TEST_F(OlderEdits, ALabeledEditKeepsItsValueInsideTheLimits) {
  TQylLabeledEdit edit(&window);
  // The first argument picks the limit: 2 is the minimum, 1 the maximum.
  edit.SetLimit(2, 0);
  edit.SetLimit(1, 100);
  edit.SetDouble(40);
  edit.SetDouble(150);
  EXPECT_EQ(edit.text(), "100");
  // 150 is shown cut to 100, but it does not become the last value, which stays at 40.
  EXPECT_EQ(edit.LastValue(), 40);
  // setText goes around the limits, so the getters have to apply them: GetDouble leaves the text
  // alone, GetInt rewrites it.
  edit.setText("150");
  EXPECT_EQ(edit.GetDouble(), 100);
  EXPECT_EQ(edit.text(), "150");  // reading changes nothing
  EXPECT_EQ(edit.GetInt(), 100);
  EXPECT_EQ(edit.text(), "100");  // the value returned is the value shown
  edit.SetInt(-3);
  EXPECT_EQ(edit.text(), "0");
  edit.SetLimit(1, -5);  // under the minimum: refused
  EXPECT_EQ(edit.MaxValue(), 100);

  edit.SetPrecision(0.5);
  // Values go to the nearest multiple of 0.5, halves upward: 1.25 is 2.5 steps and becomes 3, 1.2
  // is 2.4 steps and becomes 2.
  const struct { double value; const char* shown; } steps[] = {{1.25, "1.5"}, {1.2, "1"}, {99.75, "100"}};
  for (const auto& step : steps) {
    edit.SetDouble(step.value);
    EXPECT_EQ(edit.text(), step.shown) << step.value;
  }
  edit.SetDouble(7.5);
  edit.setText("7.9");
  EXPECT_EQ(edit.GetInt(), 7);  // not a whole number: the last value, truncated
}

TEST_F(OlderEdits, ALabeledEditTakesOnlyWhatItsStepAndLimitsAllow) {
  ShowWindow();
  TQylLabeledEdit edit(&window), next(&window);
  edit.show();
  next.show();
  edit.setFocus();
  // A minus needs a negative minimum and a point needs a fractional step, and a second point is
  // dropped. The limits are not applied while typing: -15 stands although the minimum is -10.
  const struct { double minimum, precision; const char* typed; const char* shown; } cases[] = {
      {0, 0, "-1.5x", "15"}, {-10, 1, "-1.5", "-15"}, {-10, 0.5, "-1.5.", "-1.5"},
  };
  for (const auto& c : cases) {
    edit.SetLimit(2, c.minimum);
    edit.SetLimit(1, 100);
    edit.SetPrecision(c.precision);
    edit.clear();
    QTest::keyClicks(&edit, c.typed);
    EXPECT_EQ(edit.text(), c.shown) << c.typed;
  }
  // Nothing typed so far was confirmed by Enter, so Escape goes back to 0.
  QTest::keyClick(&edit, Qt::Key_Escape);
  EXPECT_EQ(edit.text(), "0");
  QTest::keyClicks(&edit, "7");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.LastValue(), 7);
  // Enter confirms the value and also hands the focus on.
  EXPECT_TRUE(next.hasFocus());
  next.SetLimit(1, 100);
  // Selected first, so that the typed 33 replaces the text.
  next.selectAll();
  QTest::keyClicks(&next, "33");
  QTest::keyClick(&next, Qt::Key_Up);  // leaving drops what Enter did not confirm
  EXPECT_TRUE(edit.hasFocus());
  EXPECT_EQ(next.text(), "0");
}

TEST_F(OlderEdits, ALabeledEditMovesOnTenPixelsAndResizesFromItsEdges) {
  TQylLabeledEdit edit(&window);
  edit.setGeometry(13, 27, 100, 24);
  EXPECT_FALSE(edit.Locked());
  Mouse(&edit, QEvent::MouseMove, {50, 12});
  Mouse(&edit, QEvent::MouseButtonPress, {50, 12});
  // Zone 9 is a move, 4 the right edge, 0 no drag.
  EXPECT_EQ(edit.Zone(), 9);
  Mouse(&edit, QEvent::MouseMove, {75, 12});
  // 25 pixels to the right make 38 and 27, and each is cut down to a multiple of ten, not rounded.
  EXPECT_EQ(edit.pos(), QPoint(30, 20));
  Mouse(&edit, QEvent::MouseMove, {0, -40});
  // This drag would end left of and above the window's corner, and the position stops at 0.
  EXPECT_EQ(edit.pos(), QPoint(0, 0));
  Mouse(&edit, QEvent::MouseButtonRelease, {0, -40});
  EXPECT_EQ(edit.Zone(), 0);

  Mouse(&edit, QEvent::MouseMove, {97, 12});  // the right edge
  EXPECT_EQ(edit.Zone(), 4);
  EXPECT_EQ(edit.cursor().shape(), Qt::SizeHorCursor);
  Mouse(&edit, QEvent::MouseButtonPress, {97, 12});
  // Two moves in one drag must not add up twice: 14 pixels and then 6 more make 120, not 134.
  Mouse(&edit, QEvent::MouseMove, {111, 12});
  Mouse(&edit, QEvent::MouseMove, {117, 12});
  Mouse(&edit, QEvent::MouseButtonRelease, {117, 12});
  EXPECT_EQ(edit.width(), 120);  // no grid for resizing

  edit.ResizingMode = TResizer::raHorizontal;  // without a move no drag starts, also on an edge
  Mouse(&edit, QEvent::MouseMove, {118, 12});
  Mouse(&edit, QEvent::MouseButtonPress, {118, 12});
  Mouse(&edit, QEvent::MouseMove, {140, 12});
  EXPECT_EQ(edit.width(), 120);
  Mouse(&edit, QEvent::MouseButtonRelease, {140, 12});

  // Moving is allowed again, so only the lock can be what holds the edit in place.
  edit.ResizingMode |= TResizer::raMove;
  edit.SetLockControl(true);
  Mouse(&edit, QEvent::MouseButtonPress, {50, 12});
  Mouse(&edit, QEvent::MouseMove, {90, 52});
  EXPECT_EQ(edit.pos(), QPoint(0, 0));
}

TEST_F(OlderEdits, ATextEditConfirmsByEnterAndLetsItsEventChangeOrRefuse) {
  ShowWindow();
  TEditEx edit(&window), other(&window);
  edit.show();
  other.show();
  edit.SetText("start");
  bool refuse = false;
  // value may be rewritten before it is accepted, and abort refuses it. refuse is captured by
  // reference, so the test can switch it between edits.
  edit.OnTextChange = [&](TEditEx*, QString& value, const QString& existing, bool& abort) {
    EXPECT_EQ(existing, edit.AcceptedText());
    value = value.toUpper();
    abort = refuse;
  };
  edit.setFocus();
  edit.MoveFocusMode = TEditEx::mfSelected;  // and no next control: the focus stays
  // Typing replaces the text present when the edit got the focus, which is why the result is not
  // STARTABC.
  QTest::keyClicks(&edit, "abc");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.text(), "ABC");
  EXPECT_EQ(edit.AcceptedText(), "ABC");
  EXPECT_TRUE(edit.hasFocus());

  QTest::keyClicks(&edit, "typed");  // with Validation, leaving restores
  other.setFocus();
  EXPECT_EQ(edit.text(), "ABC");
  edit.Validation = false;  // without, leaving accepts unless refused
  edit.setFocus();
  QTest::keyClicks(&edit, "kept");
  other.setFocus();
  EXPECT_EQ(edit.text(), "KEPT");
  edit.setFocus();
  QTest::keyClicks(&edit, "lost");
  // Set before the focus leaves, because that is when the event is raised.
  refuse = true;
  other.setFocus();
  EXPECT_EQ(edit.text(), "KEPT");
  // After a refusal the old text is back and no longer counts as modified.
  EXPECT_FALSE(edit.Modified());
}

TEST_F(OlderEdits, ATextEditsArrowsFollowItsModeAndAVetoKeepsTheFocus) {
  ShowWindow();
  TEditEx edit(&window), next(&window);
  edit.show();
  next.show();
  edit.NextControl = &next;
  // The arrow needs both this mode and a next control to move the focus.
  edit.MoveFocusMode = TEditEx::mfSelected;
  edit.Validation = false;
  edit.OnTextChange = [](TEditEx*, QString& value, const QString&, bool& abort) { abort = value == "no"; };
  edit.setFocus();
  QTest::keyClicks(&edit, "no");
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_TRUE(edit.hasFocus());
  // The veto brings back the accepted text, still empty here, so the next typing starts afresh.
  EXPECT_EQ(edit.text(), "");
  QTest::keyClicks(&edit, "yes");
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_TRUE(next.hasFocus());
  EXPECT_EQ(edit.AcceptedText(), "yes");
  // The next control is still set, so this shows that the mode alone stops the arrow.
  edit.MoveFocusMode = TEditEx::mfNone;
  edit.setFocus();
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_TRUE(edit.hasFocus());
}

TEST_F(OlderEdits, ATextEditsLabelComesAndGoesWithLabelPresent) {
  TEditEx edit(&window);
  edit.setObjectName("EditName");
  ASSERT_NE(edit.Label(), nullptr);
  // The label takes its text from the edit's object name.
  EXPECT_EQ(edit.Label()->text(), "EditName");
  edit.SetLabelPresent(false);
  EXPECT_EQ(edit.Label(), nullptr);
  // The label must be gone at once; one merely waiting for deletion would still be found.
  EXPECT_EQ(window.findChildren<TChildLabel*>().size(), 0);
  edit.SetLabelPresent(true);
  ASSERT_NE(edit.Label(), nullptr);
  EXPECT_EQ(edit.Label()->text(), "EditName");
  // The label is a child of the edit's parent, not of the edit, so its enabled state has to be
  // passed on by the edit.
  EXPECT_EQ(edit.Label()->parentWidget(), &window);
  edit.setEnabled(false);
  EXPECT_FALSE(edit.Label()->isEnabled());
}

}  // namespace
