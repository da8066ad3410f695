// The entry controls in a form made with Qt Designer: the form sets their published properties,
// an accepted value is a Qt signal, and the caption label stays beside its edit in a layout.
#include <QSignalSpy>

#include "tests/components/controls/ControlsFixture.h"
#include "ui_EntryForm.h"

namespace {

class EntryFormTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form.setupUi(&window);
  }
  // Where the label sits against its edit.
  static QPoint LabelOffset(const TNumericEditEx& edit) { return edit.Label()->pos() - edit.pos(); }

  Ui::EntryForm form;
};

TEST_F(EntryFormTest, TheFormSetsThePublishedProperties) {
  const TNumericEditEx& temperature = *form.EditTemperatura;
  EXPECT_EQ(temperature.GetLimit(2), -10);
  EXPECT_EQ(temperature.GetLimit(1), 40);
  EXPECT_EQ(temperature.GetPrecision(), 0.5);
  EXPECT_EQ(temperature.text(), QStringLiteral("25.5"));  // the value on the step
  EXPECT_FALSE(temperature.Validation);
  EXPECT_FALSE(temperature.AutoSelect);
  EXPECT_EQ(temperature.MoveFocusMode, TNumericEditEx::mfNone);
  EXPECT_EQ(temperature.toolTip(), QString::fromUtf8("{-10 ÷ 40}"));
  EXPECT_EQ(temperature.DataCode, 20);
  EXPECT_EQ(temperature.DataIndex, 3);
  EXPECT_EQ(temperature.Label()->text(), QStringLiteral("Temperature"));
  EXPECT_EQ(temperature.Label()->LabelSpacing(), 100);
  EXPECT_EQ(temperature.property("Value").toDouble(), 25.5);

  EXPECT_EQ(form.EditPh->GetLimit(2), 4);
  EXPECT_EQ(form.EditPh->GetLimit(1), 10);
  EXPECT_EQ(form.EditPh->GetPrecision(), 0.01);
  EXPECT_FALSE(form.EditPh->Validation);
  EXPECT_EQ(form.EditPh->VisibilityLevel, 50);
  EXPECT_EQ(form.ComboUnita->DataCode, 24);
  EXPECT_FALSE(form.ComboUnita->MoveFocus);
  EXPECT_EQ(form.ComboUnita->count(), 2);
}

TEST_F(EntryFormTest, AnAcceptedValueIsASignal) {
  TNumericEditEx& temperature = *form.EditTemperatura;
  QSignalSpy accepted(&temperature, &TNumericEditEx::ValueAccepted);
  temperature.OnDataChange = [](TNumericEditEx*, double& value, double, bool& abort) {
    abort = value > 30;
  };
  temperature.setText(QStringLiteral("50"));  // limited to 40, then refused by the handler
  EXPECT_FALSE(temperature.AcquireValue());
  temperature.setText(QStringLiteral("12.3"));
  EXPECT_TRUE(temperature.AcquireValue());
  ASSERT_EQ(accepted.size(), 1);
  EXPECT_EQ(accepted[0][0].toDouble(), 12.5);
}

TEST_F(EntryFormTest, TheLabelKeepsItsPlaceWhileTheLayoutMovesItsEdit) {
  ShowWindow();
  const TNumericEditEx& temperature = *form.EditTemperatura;
  const TChildLabel& label = *temperature.Label();
  ASSERT_TRUE(label.isVisible());
  EXPECT_EQ(label.parentWidget(), &window);
  const QPoint offset = LabelOffset(temperature);
  EXPECT_EQ(offset.x(), -100);
  const QPoint before = temperature.pos();
  window.resize(600, 260);
  QTRY_VERIFY(temperature.pos() != before);
  EXPECT_EQ(LabelOffset(temperature), offset);
  EXPECT_GE(label.x(), 0);  // the layout's spacing leaves it room
}

}  // namespace
