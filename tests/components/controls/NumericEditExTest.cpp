/*
 * Types, pastes and sets values in a numeric edit, then compares its text with its value, which
 * may differ until the text is acquired. A table drives the typing cases through one parameterised
 * test; the other tests cover leaving the edit, the handler's veto, limits, the hint and the
 * label. In SetLimit and GetLimit, 1 selects the maximum and 2 the minimum.
 */
#include <QLabel>

#include "controls/ControlTexts.h"
#include "tests/components/controls/ControlsFixture.h"
#include "controls/TNumericEditEx.h"
#include "translator/TTranslator.h"

namespace {

// One typing case. Minimum and maximum both 0 mean no limits, and a precision of 0 means no
// rounding to a step.
struct KeyCase {
  const char* what;
  double minValue, maxValue, precision;
  bool disableLimits;
  QLocale::Language language;
  const char* typed;  // replaces the selected text; "\n" is Enter, "\x1b" Esc
  const char* text;   // shown afterwards
  double value;
};

class NumericEditExKeys : public ControlsTest, public ::testing::WithParamInterface<KeyCase> {};

// Sends one key at a time, so the edit accepts or refuses each character given the text so far, as
// with a second comma in "2,,5".
void Type(QWidget* widget, const char* keys) {
  for (const char* k = keys; *k; ++k) {
    if (*k == '\n')
      QTest::keyClick(widget, Qt::Key_Return);
    else if (*k == '\x1b')
      QTest::keyClick(widget, Qt::Key_Escape);
    else
      QTest::keyClicks(widget, QString(QChar(*k)));
  }
}

TEST_P(NumericEditExKeys, TypedValues) {
  const KeyCase& c = GetParam();
  QLocale::setDefault(QLocale(c.language));
  TNumericEditEx edit(&window);
  edit.MoveFocusMode = TNumericEditEx::mfNone;
  edit.DisableLimits = c.disableLimits;
  // The maximum goes first, because a minimum above the current maximum is pulled down to it.
  edit.SetLimit(1, c.maxValue);
  edit.SetLimit(2, c.minValue);
  edit.SetPrecision(c.precision);
  // The value to fall back on: Esc brings 7 back, and text typed without Enter leaves the value at
  // 7.
  edit.SetDouble(7);
  edit.selectAll();
  Type(&edit, c.typed);
  EXPECT_EQ(edit.text(), c.text) << c.what;
  EXPECT_DOUBLE_EQ(edit.GetDouble(), c.value) << c.what;
}

constexpr auto en = QLocale::English;
constexpr auto it = QLocale::Italian;

// With step 0.5, 0.75 lies halfway between 0.5 and 1 and goes up to 1, while 0.7 goes to 0.5. With
// a minimum of 0.6 that 0.5 is too low, so 0.7 becomes the next step, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericEditExKeys,
    ::testing::Values(
        KeyCase{"above the maximum", 1, 1000, 1, false, en, "1500\n", "1000", 1000},
        KeyCase{"below the minimum", 1, 1000, 1, false, en, "0\n", "1", 1},
        KeyCase{"no separator with a whole step", 1, 1000, 1, false, en, "2.6\n", "26", 26},
        KeyCase{"thousands separator with a whole step", 1, 1000, 1, false, en, "2,6\n", "26", 26},
        KeyCase{"no minus with a minimum of 0", 0, 100, 0, false, en, "-5\n", "5", 5},
        KeyCase{"minus without limits", 0, 0, 0, false, en, "-5\n", "-5", -5},
        KeyCase{"minus with limits switched off", 0, 100, 0, true, en, "-500\n", "-500", -500},
        KeyCase{"minus only at the start", -10, 10, 0, false, en, "5-\n", "5", 5},
        KeyCase{"letters and blanks dropped", 0, 0, 0, false, en, "1a 2b\n", "12", 12},
        KeyCase{"step rounds up past the minimum", 0.6, 10, 0.5, false, en, "0.7\n", "1", 1},
        KeyCase{"tie goes up", 0, 0, 0.5, false, en, "0.75\n", "1", 1},
        KeyCase{"nearer step below", 0, 0, 0.5, false, en, "0.7\n", "0.5", 0.5},
        KeyCase{"one decimal separator", 0, 0, 0, false, en, "1.2.5\n", "1.25", 1.25},
        KeyCase{"Italian: the point types a comma", 0, 10, 0.5, false, it, "2.5\n", "2,5", 2.5},
        KeyCase{"Italian: a second comma is refused", 0, 10, 0.5, false, it, "2,,5\n", "2,5", 2.5},
        KeyCase{"Esc shows the value again", 0, 100, 0, false, en, "55\x1b", "7", 7},
        KeyCase{"typed but not confirmed", 0, 100, 0, false, en, "55", "55", 7}),
    [](const auto& info) {
      std::string name = info.param.what;
      // Test names may hold only letters, digits and underscores. Descriptions must still differ
      // after this change, since names have to be unique.
      for (char& ch : name) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(ControlsTest, PastedTextIsLimitedWhenAcquired) {
  TNumericEditEx edit(&window);
  edit.SetLimit(1, 100);
  edit.selectAll();
  // insert does not pass through the key filter, so the minus gets in despite the minimum of 0.
  // AcquireValue then has to limit -5 to 0.
  edit.insert("-5");  // as the context menu pastes it
  EXPECT_TRUE(edit.AcquireValue());
  EXPECT_EQ(edit.text(), "0");
}

TEST_F(ControlsTest, ValidationDecidesWhatLeavingDoes) {
  ShowWindow();
  for (bool validation : {true, false}) {
    TNumericEditEx edit(&window);
    QLineEdit other(&window);
    edit.show();
    other.show();
    // With Validation on, only a confirmed value counts: leaving drops "42", shows 3 again and
    // does not ask the handler. With it off, leaving acquires 42. Nothing is pending afterwards in
    // either case.
    edit.Validation = validation;
    edit.SetDouble(3);
    QList<double> asked;
    edit.OnDataChange = [&](TNumericEditEx*, double& v, double, bool&) { asked.append(v); };
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, "42");
    EXPECT_TRUE(edit.TextPending());
    other.setFocus();
    EXPECT_EQ(edit.text(), validation ? "3" : "42");
    EXPECT_EQ(asked, validation ? QList<double>{} : QList<double>{42});
    EXPECT_FALSE(edit.TextPending());
  }
}

TEST_F(ControlsTest, VetoKeepsTheValueAndTheFocus) {
  ShowWindow();
  TNumericEditEx edit(&window), next(&window);
  edit.show();
  next.show();
  edit.MoveFocusMode = TNumericEditEx::mfSelected;
  edit.NextControl = &next;
  edit.SetDouble(3);
  bool veto = true;
  edit.OnDataChange = [&](TNumericEditEx*, double& v, double existing, bool& abort) {
    EXPECT_EQ(existing, 3);
    abort = veto;
    // Written even while the veto is on, where it must have no effect: the edit returns to 3. Once
    // accepted, 99 replaces the typed 8.
    v = 99;  // taken as it is, without limits or rounding
  };
  edit.setFocus();
  edit.selectAll();
  QTest::keyClicks(&edit, "8");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.text(), "3");
  EXPECT_TRUE(edit.hasFocus());
  veto = false;
  QTest::keyClicks(&edit, "8");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.GetDouble(), 99);
  EXPECT_TRUE(next.hasFocus());
  QTest::keyClick(&next, Qt::Key_Up);  // no PrevControl: the tab order
  EXPECT_TRUE(edit.hasFocus());
}

TEST_F(ControlsTest, ValuesSetByTheProgram) {
  TNumericEditEx edit(&window);
  edit.SetLimit(1, 10);
  // Limits apply to what the user enters. GetRangeValue gives the limited value, 10, without
  // changing the stored 50.
  edit.SetInt(50);  // neither limited nor rounded
  EXPECT_EQ(edit.GetInt(), 50);
  EXPECT_FALSE(edit.GetValueInLimits());
  EXPECT_EQ(edit.GetRangeValue(), 10);
  // GetInt rounds halves away from zero, so -2.5 gives -3 and -0.5 gives -1.
  for (auto [value, rounded] : {std::pair{2.5, 3}, {-2.5, -3}, {2.49, 2}, {-0.5, -1}}) {
    edit.SetDouble(value);
    EXPECT_EQ(edit.GetInt(), rounded) << value;
  }
  edit.SetPrecision(0.5);
  edit.SetDouble(1.3);
  EXPECT_EQ(edit.text(), "1.5");
}

TEST_F(ControlsTest, LimitsStayOrdered) {
  TNumericEditEx edit(&window);
  edit.SetLimit(1, 100);
  edit.SetLimit(2, 10);
  // A limit cannot cross the other one: a maximum of 5 stops at the minimum 10, and below a
  // minimum of 20 stops at the maximum 10.
  edit.SetLimit(1, 5);
  EXPECT_EQ(edit.GetLimit(1), 10);
  edit.SetLimit(1, 10);
  edit.SetLimit(2, 20);
  EXPECT_EQ(edit.GetLimit(2), 10);
}

TEST_F(ControlsTest, AutomaticHintFromTheTranslator) {
  TTranslator translator;
  translator.SetDllName(QYL_BIN_DIR "/KivLanguages.dll");
  ASSERT_TRUE(translator.LoadLanguageLibrary());
  qyl::SetTextSource(&translator);
  TNumericEditEx edit(&window);
  edit.SetAutoHint(true);
  EXPECT_EQ(edit.toolTip(), "");  // no limits: no hint
  edit.SetPrecision(0.5);
  edit.SetLimit(1, 1000.2);
  edit.SetLimit(2, 0.7);
  // The hint shows the limits that can be reached with step 0.5, rounded inwards: 0.7 up to 1 and
  // 1000.2 down to 1000.
  EXPECT_EQ(edit.toolTip(), QString::fromUtf8("{1 ÷ 1000}"));
  edit.SetAutoHint(false);
  EXPECT_EQ(edit.toolTip(), "");
}

TEST_F(ControlsTest, ChildLabelSitsBesideItsEdit) {
  TNumericEditEx edit(&window);
  edit.setObjectName("EditPort");
  TChildLabel* label = edit.Label();
  // Without a caption the label shows the edit's object name. Its parent is the edit's parent, so
  // both positions below use the same coordinates.
  EXPECT_EQ(label->text(), "EditPort");
  EXPECT_EQ(label->parentWidget(), &window);
  edit.move(200, 100);
  edit.resize(64, 30);
  label->SetCaption("Port");
  // The default spacing is 80. Left-aligned text starts that far before the edit, at 120;
  // right-aligned text ends there instead.
  EXPECT_EQ(label->x(), 200 - 80);
  EXPECT_EQ(label->y(), 100 + (30 - label->height()) / 2);
  label->SetLabelAlignment(Qt::AlignRight);
  EXPECT_EQ(label->x(), 200 - 80 - label->width());
  label->SetLabelPosition(TChildLabel::lpAbove);
  EXPECT_EQ(label->y(), 100 - label->height() - 80);
  // The right alignment set before still holds above the edit, so both right edges meet at 264.
  EXPECT_EQ(label->x(), 200 + 64 - label->width());
  edit.setEnabled(false);
  EXPECT_FALSE(label->isEnabled());
  edit.SetLabelPresent(false);
  // Switching the label off empties its text but keeps the object, so the pointer taken earlier
  // can still be read.
  EXPECT_EQ(label->text(), "");
}

}  // namespace
