// The reference curve dialog: its points through the day, a typed value moving its chart point,
// a free row opening on the default, and the caller's point array.
#include <QLineSeries>

#include "controls/TNumericEditEx.h"
#include "data/TMsBaseData.h"
#include "datamodule/ItemCatalogue.h"
#include "forms/common/TFormCurvaRif.h"
#include "tests/forms/devices/SensorPageFixture.h"

namespace {

using qyl::test::Press;

// Builds the dialog over the module that Open(kTemperature) prepares, reads its edits and its
// chart series, and closes it with reject() or ButtonOk. The second constructor argument picks a
// row of the module's item; -1 with a pointer makes the dialog work on the caller's array instead.
// Each test ends by checking that no write went out.
class CurveDialogTest : public SensorPageTest {
 protected:
  void SetUp() override { Open(kTemperature); }
};

TEST_F(CurveDialogTest, TwelvePointsLieEveryTwoHoursAndTheDayClosesOnPointZero) {
  TFormCurvaRif dialog(*module, 0, nullptr);
  ASSERT_EQ(dialog.FPointCount, 12);
  EXPECT_EQ(dialog.windowTitle(), Text(213));
  EXPECT_EQ(dialog.Edits().at(1)->LabelCaption(), "2.");
  EXPECT_EQ(dialog.Edits().at(11)->LabelCaption(), "22.");
  EXPECT_EQ(dialog.Edits().at(6)->GetDouble(), 26.0);
  QLineSeries& series = dialog.Series();
  ASSERT_EQ(series.count(), 13);
  // Twelve points two hours apart end at 22, so a thirteenth at x = 24 repeats point 0 to close
  // the day. Both have to move together when the first edit changes.
  EXPECT_EQ(series.at(12), QPointF(24, 25.0));

  double value = 27.5;
  bool abort = false;
  dialog.EditRif2DataChange(dialog.Edits().at(0), value, 25, abort);
  EXPECT_EQ(series.at(0).y(), 27.5);
  EXPECT_EQ(series.at(12).y(), 27.5);
  dialog.reject();
  EXPECT_TRUE(Writes().empty());
}

TEST_F(CurveDialogTest, AFreeRowOpensOnTheDefaultAndCancelLeavesItFree) {
  {
    TFormCurvaRif dialog(*module, 2, nullptr);
    // GetDouble() is not const, hence the cast on the const pointer of the loop.
    for (const TNumericEditEx* edit : dialog.Edits()) EXPECT_EQ(const_cast<TNumericEditEx*>(edit)->GetDouble(), 25.0);
    dialog.reject();
  }
  EXPECT_TRUE(Writes().empty());
  // The row reads raw again once the dialog is gone.
  EXPECT_EQ(FindItem(*module->Master, "CurveRiferimenti")->GetMatrixElement(2, 0), -32768);
}

TEST_F(CurveDialogTest, APointArrayChangesOnlyWithOk) {
  std::vector<double> points(12, 24.0);
  {
    TFormCurvaRif dialog(*module, -1, points.data());
    dialog.Edits().at(3)->SetDouble(30);
    dialog.reject();
  }
  EXPECT_EQ(points, std::vector<double>(12, 24.0));
  {
    TFormCurvaRif dialog(*module, -1, points.data());
    dialog.Edits().at(3)->SetDouble(30);
    Press(dialog, "ButtonOk");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // The value reaches the array through ButtonOk; the neighbouring element shows that no other
  // point moved with it.
  EXPECT_EQ(points[3], 30.0);
  EXPECT_EQ(points[4], 24.0);
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
