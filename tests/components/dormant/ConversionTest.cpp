// Conversion between device integers and user values, without a connection: the item is a local
// value holder, so ConvertToUser and ConvertToEcu are seen on their own.
#include <gtest/gtest.h>

#include "tests/components/dormant/DormantFixture.h"
#include "data/TLinearTransformation.h"
#include "dormant/items/TQylNumber.h"

namespace {

// Checks the arithmetic between the integer a device stores and the value a user sees, in both
// directions. Towards the user, mask and sign shape the integer, the transformation computes the
// value and precision rounds it; towards the device, the limits clamp the value before it is
// transformed back. Most tests set up an item without a connection and call the two conversions
// directly. The later ones cover items that serve as coefficients of other items, the messages
// that follow from such links, and restoring an item's settings.
struct ToUserCase {
  const char* name;
  int length;
  int mask;
  bool isSigned;
  int raw;
  double user;
};

TEST(Conversion, MaskAndSignShapeTheDeviceInteger) {
  // 0x3A & 0xF0 is 0x30, which is 48; the result is not shifted down to 3. With a sign, 0xFF in
  // one byte is 255 - 256 = -1.
  const ToUserCase cases[] = {
      {"mask 0xF0 keeps the bits in place", 1, 0xF0, false, 0x3A, 48},
      {"signed byte", 1, 0xFF, true, 0xFF, -1},
      {"signed word", 2, 0xFFFF, true, 0xFFFE, -2},
      {"mask 0", 1, 0, false, 0x3A, 0},
  };
  for (const ToUserCase& c : cases) {
    SCOPED_TRACE(c.name);
    TQylNumber item;
    // The length has to come first, because setting it resets the mask to the full width.
    item.SetDataLength(c.length);
    item.SetDataMask(c.mask);
    item.SetSigned(c.isSigned);
    EXPECT_EQ(item.DataMask(), c.mask);
    EXPECT_EQ(item.ConvertToUser(c.raw), c.user);
  }
}

TEST(Conversion, MaskSetterTakesOnlyOneRunOfBitsCutToTheLength) {
  TQylNumber item;
  item.SetDataLength(2);
  EXPECT_EQ(item.DataMask(), 0xFFFF);
  // The length is also part of the identifier: 0x200 stands for two bytes.
  EXPECT_EQ(item.DataId() & 0x200u, 0x200u);
  // Two separate bits are not one run, so the call changes nothing.
  item.SetDataMask(0x0101);
  EXPECT_EQ(item.DataMask(), 0xFFFF);
  item.SetDataMask(0x3C);
  EXPECT_EQ(item.DataMask(), 0x3C);
  // Shortening the item discards the 0x3C and starts again with a full one-byte mask.
  item.SetDataLength(1);
  EXPECT_EQ(item.DataMask(), 0xFF);
  // Bits above the length are cut off before the mask is taken: 0x1F0 becomes 0xF0.
  item.SetDataMask(0x1F0);
  EXPECT_EQ(item.DataMask(), 0xF0);
  // A length of 3 is refused and the old one stays.
  item.SetDataLength(3);
  EXPECT_EQ(item.DataLength(), 1);
}

TEST(Conversion, LimitsClampWritesOnlyAndPrecisionRoundsTiesUp) {
  TQylNumber item;
  item.SetDataLength(2);
  EXPECT_EQ(item.ConvertToEcu(-5, nullptr), -5);  // both limits 0: none
  item.SetValueMax(10);
  item.SetValueMin(0);
  EXPECT_EQ(item.ConvertToEcu(12, nullptr), 10);
  EXPECT_EQ(item.ConvertToEcu(-3, nullptr), 0);
  EXPECT_EQ(item.ConvertToUser(500), 500);  // reads are never clamped
  // A minimum above the maximum of 10 is refused, so the 0 stays.
  item.SetValueMin(11);
  EXPECT_EQ(item.ValueMin(), 0);
  item.DisableLimits = true;
  EXPECT_EQ(item.ConvertToEcu(12, nullptr), 12);

  TQylNumber precise;  // hundredths, shown in steps of 0.5
  precise.SetDataLength(2);
  precise.SetSigned(true);
  precise.Transformation = ttFormula;
  precise.SetCoeffs({1, 0, 0, 100});
  precise.SetPrecision(0.5);
  // 1.20 is 2.4 steps and rounds to 2, giving 1.0; 1.25 is 2.5 steps, a tie that goes up to 3,
  // giving 1.5; -1.30 is -2.6 steps and rounds to -3, giving -1.5.
  EXPECT_DOUBLE_EQ(precise.ConvertToUser(120), 1.0);
  EXPECT_DOUBLE_EQ(precise.ConvertToUser(125), 1.5);
  EXPECT_DOUBLE_EQ(precise.ConvertToUser(-130), -1.5);
  // A negative precision is refused.
  precise.SetPrecision(-1);
  EXPECT_EQ(precise.Precision(), 0.5);
}

TEST(Conversion, NoneRoundsHalfAwayFromZeroAndFormulaBothWays) {
  TQylNumber item;
  EXPECT_EQ(item.ConvertToEcu(2.9, nullptr), 3);
  EXPECT_EQ(item.ConvertToEcu(-2.9, nullptr), -3);
  EXPECT_EQ(item.ConvertToEcu(2.5, nullptr), 3);
  EXPECT_EQ(item.ConvertToEcu(300, nullptr), 300);  // a full mask does not cut to the length
  // Too large for an int, so the result stops at the largest one instead of overflowing.
  EXPECT_EQ(item.ConvertToEcu(1e12, nullptr), INT_MAX);

  item.Transformation = ttFormula;
  item.SetCoeffs({2, 0, 0, 1});
  EXPECT_EQ(item.ConvertToEcu(2.9, nullptr), 1);  // 1.45
  EXPECT_EQ(item.ConvertToUser(3), 6);
  // The last coefficient is the divisor here. With nothing to divide by, both directions return
  // the fixed marker value.
  item.SetCoeffs({0, 0, 0, 0});
  EXPECT_EQ(item.ConvertToUser(3), kZeroDenominatorValue);
  EXPECT_EQ(item.ConvertToEcu(3, nullptr), kZeroDenominatorValue);
  // Three coefficients are refused; the formula needs four.
  EXPECT_FALSE(item.SetCoeffs({1, 2, 3}));
}

TEST(Conversion, TablesMatchOrInterpolate) {
  TQylNumber item;
  item.SetDataLength(2);
  item.Transformation = ttTabled;
  // No table has been set yet, which gives the same marker as a value that is not found.
  EXPECT_EQ(item.ConvertToUser(0), kNoTableValue);
  // The layout is the row count, then all device values, then all user values: 0, 10, 20 stand for
  // 0, 5, 5. User value 5 therefore appears twice.
  ASSERT_TRUE(item.SetConversionTable({3, 0, 10, 20, 0, 5, 5}));
  EXPECT_EQ(item.ConvertToEcu(5, nullptr), 10);  // first match
  EXPECT_EQ(item.ConvertToUser(20), 5);          // last match
  EXPECT_EQ(item.ConvertToEcu(4, nullptr), kNoTableValue);
  EXPECT_EQ(item.ConvertToUser(7), kNoTableValue);
  EXPECT_EQ(item.ConversionTable(), (QList<double>{3, 0, 10, 20, 0, 5, 5}));
  // Two rows need four numbers after the count, and here are three. The table before it stays in
  // use.
  EXPECT_FALSE(item.SetConversionTable({2, 0, 10, 0}));

  item.Transformation = ttNonLinearTabled;
  // The same line with rising and with falling rows, since the order must not matter. 150 lies
  // outside the table and is extended along the slope: 150 / 2 = 75.
  for (const QList<double>& table : {QList<double>{2, 0, 100, 0, 50}, QList<double>{2, 100, 0, 50, 0}}) {
    ASSERT_TRUE(item.SetConversionTable(table));
    EXPECT_EQ(item.ConvertToUser(50), 25);
    EXPECT_EQ(item.ConvertToUser(150), 75);
    EXPECT_EQ(item.ConvertToEcu(75, nullptr), 150);
  }
  // An empty table is accepted, but every lookup in it then gives the marker.
  ASSERT_TRUE(item.SetConversionTable({0}));
  EXPECT_EQ(item.ConvertToUser(50), kNoTableValue);
  ASSERT_TRUE(item.SetConversionTable({1, 5, 7}));  // one row interpolates nothing
  EXPECT_EQ(item.ConvertToEcu(7, nullptr), kNoTableValue);
}

TEST(Conversion, CustomAsksItsEventsAndGivesZeroWithout) {
  TQylNumber item;
  item.Transformation = ttCustom;
  EXPECT_EQ(item.ConvertToUser(9), 0);
  EXPECT_EQ(item.ConvertToEcu(9, nullptr), 0);
  item.OnConvertToUser = [](TQylSerialData*, int raw, double& user) { user = raw * 3; };
  item.OnConvertToEcu = [](TQylSerialData*, double user, int& raw) { raw = static_cast<int>(user) + 1; };
  EXPECT_EQ(item.ConvertToUser(9), 27);
  EXPECT_EQ(item.ConvertToEcu(9, nullptr), 10);
}

TEST(Conversion, ExternalCoefficientThroughItsTransformation) {
  TQylNumber offset;
  int raw = 4;
  offset.InitData(&raw);
  TLinearTransformation doubling;
  doubling.SetCoeffs({2, 0, 0, 1});
  TQylNumber item;
  item.Transformation = ttFormula;
  // Coefficient 1 is the one that is added. The others keep their defaults, which pass the value
  // through unchanged.
  item.SetExtCoeff(1, &offset);
  EXPECT_EQ(item.ConvertToUser(10), 14);  // 10 + 4
  item.SetCoeffTransformation(1, &doubling);
  EXPECT_EQ(item.ConvertToUser(10), 18);  // 10 + 2 * 4
  // A disabled transformation passes the coefficient on as it is, so the 4 counts once again.
  doubling.Enabled = false;
  EXPECT_EQ(item.ConvertToUser(10), 14);
}

TEST(Conversion, CoefficientsThatWouldCloseACycleAreRefused) {
  TQylNumber a, b, c;
  // A typed null, so that EXPECT_EQ compares two pointers of the same type.
  TQylNumber* none = nullptr;
  a.SetExtCoeff(0, &a);
  EXPECT_EQ(a.ExtCoeff(0), none);
  a.SetExtCoeff(0, &b);
  b.SetExtCoeff(2, &c);
  // a uses b and b uses c, so c using a would make each conversion wait on itself. The check must
  // follow the whole chain, not just the direct link.
  c.SetExtCoeff(3, &a);
  EXPECT_EQ(c.ExtCoeff(3), none);
  c.SetExtCoeff(3, &b);
  EXPECT_EQ(c.ExtCoeff(3), none);
  a.SetExtCoeff(1, &c);  // a diamond is no cycle
  EXPECT_EQ(a.ExtCoeff(1), &c);
}

TEST(Conversion, ControlsOfAnItemUsingAnotherHearOfItsChanges) {
  TQylNumber coefficient, user;
  RecordingControl own, ofUser;
  coefficient.AddClient(&own);
  user.AddClient(&ofUser);
  user.SetExtCoeff(0, &coefficient);
  coefficient.ResetDefault(false);
  // The message names the coefficient, not the item that uses it, even when it reaches that item's
  // control.
  const std::vector<Message> expected{{WM_DATACHANGED, Param(&coefficient), 0}};
  EXPECT_EQ(own.Messages, expected);
  EXPECT_EQ(ofUser.Messages, expected);

  // Once unlinked, the user's control hears nothing more. The change made while notifying was off
  // is not sent later either, so own has one message from before and one from now.
  user.SetExtCoeff(0, nullptr);
  coefficient.NotifyEnabled = false;
  coefficient.ResetDefault(false);
  coefficient.NotifyEnabled = true;
  coefficient.ResetDefault(false);
  EXPECT_EQ(own.Messages.size(), 2u);
  EXPECT_EQ(ofUser.Messages.size(), 1u);
}

TEST(Conversion, RestoringTakesLimitsUncheckedAndStartsFromTheDefault) {
  TQylNumber item;
  item.SetDataLength(2);
  item.BeginLoading();
  // While loading, a minimum of 5 is taken although the maximum is still 0; outside loading a
  // minimum above the maximum is refused. Stored settings can thus arrive in any order.
  item.SetValueMin(5);
  item.SetValueMax(50);
  item.Transformation = ttFormula;
  item.SetCoeffs({1, 0, 0, 10});
  item.DefaultValue = 12.5;
  // Ends the restoring and turns the default into the held value: 12.5 * 10 = 125. The limits 5 to
  // 50 apply to the user value, so 125 is no breach.
  item.Loaded();
  EXPECT_EQ(item.ValueMin(), 5);
  EXPECT_EQ(item.EcuValue(), 125);
  EXPECT_EQ(item.GetDouble(), 12.5);
}

}  // namespace
