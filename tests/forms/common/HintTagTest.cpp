/*
 * A hint of the form "short|long" is split into tool tip and status tip, and a number is kept on
 * an object as its "Tag" property. Both are checked through the helper functions and through what
 * Qt itself then reports.
 */
#include <QAction>

#include "tests/forms/common/FormsFixture.h"
#include "forms/common/Hint.h"
#include "tag/Tag.h"

namespace {

using namespace qyl::forms;

TEST_F(FormsTest, HintSplitsIntoToolTipAndStatusTip) {
  struct Case {
    const char* hint;
    const char* toolTip;
    const char* statusTip;
  };
  // The split is at the first bar, so later bars stay in the long part; without a bar the whole
  // text serves as both.
  const Case cases[] = {
      {"Connetti|Connette il sistema", "Connetti", "Connette il sistema"},
      {"Solo testo", "Solo testo", "Solo testo"},
      {"|Senza titolo", "", "Senza titolo"},
      {"Titolo|", "Titolo", ""},
      {"a|b|c", "a", "b|c"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    EXPECT_EQ(ShortHint(c.hint), c.toolTip);
    EXPECT_EQ(LongHint(c.hint), c.statusTip);

    // Left without a text on purpose: Qt derives an action's missing tool tip from its text, which
    // would mask the empty one expected for "|Senza titolo".
    QAction action;
    SetHint(&action, c.hint);
    EXPECT_EQ(action.toolTip(), c.toolTip);
    EXPECT_EQ(action.statusTip(), c.statusTip);

    QWidget widget;
    SetHint(&widget, c.hint);
    EXPECT_EQ(widget.toolTip(), c.toolTip);
    EXPECT_EQ(widget.statusTip(), c.statusTip);
  }
}

TEST_F(FormsTest, TagIsTheObjectsTagProperty) {
  QAction action;
  // An object that never got the property reads as 0.
  EXPECT_EQ(Tag(&action), 0);
  SetTag(&action, -100);
  EXPECT_EQ(Tag(&action), -100);
  EXPECT_EQ(action.property("Tag").toInt(), -100);

  action.setProperty("Tag", 1008);  // as a form file sets it
  EXPECT_EQ(Tag(&action), 1008);
}

}  // namespace
