// Linear and custom transformations and number parsing.
#include <gtest/gtest.h>

#include "data/ParseFloat.h"
#include "data/TCustomTransformation.h"
#include "data/TLinearTransformation.h"

namespace {

// Checks the conversions between device numbers and user numbers, and the parser for typed
// numbers. A linear transformation takes four coefficients a, b, c, d, and the table rows fit user
// = (a * x + b) / (c * x + d), with AntiTransform as the inverse. Both directions return a status,
// 0 for success, and deliver the result through a pointer. The custom transformation leaves the
// arithmetic to handlers that a test installs.
struct LinearCase {
  QList<double> coeffs;
  double device;
  double user;
};

TEST(LinearTransformation, ConvertsBothWays) {
  const LinearCase cases[] = {
      {{1, 0, 0, 10}, 253, 25.3},            // tenths
      {{180, 32100, 0, 1000}, 250, 77.1},    // Fahrenheit from tenths of Celsius
      {{1, 0, 0, 100}, 230, 2.30},           // pH
      {{1, 36526, 0, 1}, 9000, 45526},       // day numbers
      {{1, 0, 0, 1}, -17, -17},              // identity
  };
  // The Fahrenheit row, worked through: (180 * 250 + 32100) / 1000 = 77.1, and back to 250.
  for (const LinearCase& c : cases) {
    TLinearTransformation t;
    ASSERT_TRUE(t.SetCoeffs(c.coeffs));
    double user = 0, device = 0;
    EXPECT_EQ(t.Transform(c.device, &user), 0);
    EXPECT_NEAR(user, c.user, 1e-9);
    EXPECT_EQ(t.AntiTransform(c.user, &device), 0);
    EXPECT_NEAR(device, c.device, 1e-9);
  }
  TLinearTransformation tenths;
  tenths.SetCoeffs({1, 0, 0, 10});
  double device = 0;
  // The inverse does not round: 25.36 gives 253.6, so fitting the number into whole device units
  // is left to the caller.
  tenths.AntiTransform(25.36, &device);
  EXPECT_NEAR(device, 253.6, 1e-9);
}

TEST(LinearTransformation, AZeroDenominatorFailsAndLeavesTheOutput) {
  TLinearTransformation t;
  // With these coefficients the value is x / x. Device value 0 makes the denominator zero, and
  // user value 1 does the same to the inverse; both return 1 and leave 42 in place.
  t.SetCoeffs({1, 0, 1, 0});
  double out = 42;
  EXPECT_EQ(t.Transform(0, &out), 1);
  EXPECT_EQ(t.AntiTransform(1, &out), 1);
  EXPECT_EQ(out, 42);
  EXPECT_FALSE(t.SetCoeffs({1, 2, 3}));
}

TEST(Transformation, DisabledPassesValuesUnchanged) {
  TLinearTransformation t;
  // The same coefficients that can fail above, to show that a disabled transformation does not
  // evaluate them.
  t.SetCoeffs({1, 0, 1, 0});
  t.Enabled = false;
  double out = 0;
  EXPECT_EQ(t.Transform(7, &out), 0);
  EXPECT_EQ(out, 7);
  EXPECT_EQ(t.AntiTransform(-3.5, &out), 0);
  EXPECT_EQ(out, -3.5);
}

TEST(CustomTransformation, HandlersConvertAndWithoutThemItFails) {
  TCustomTransformation t;
  double out = 1;
  // Status 2 means no handler is installed, distinct from the 1 of a zero denominator.
  EXPECT_EQ(t.Transform(5, &out), 2);
  EXPECT_EQ(t.AntiTransform(5, &out), 2);
  t.OnConvertToUser = [](TCustomTransformation*, int ecu, double& converted) {
    converted = ecu * 2 + converted;  // the caller's preset is visible
  };
  t.OnConvertToEcu = [](TCustomTransformation*, double user, int& converted) {
    converted = static_cast<int>(user) + converted;
  };
  // The output is also an input: with the preset 1 the handler computes 5 * 2 + 1 = 11.
  out = 1;
  EXPECT_EQ(t.Transform(5, &out), 0);
  EXPECT_EQ(out, 11);
  out = 2.6;  // preset: the nearest integer, 3
  EXPECT_EQ(t.AntiTransform(10, &out), 0);
  // The integer handler gets the preset rounded, so 10 + 3 = 13.
  EXPECT_EQ(out, 13);
}

TEST(ParseFloatAnySeparator, AcceptsEitherSeparator) {
  struct Case {
    const char* text;
    QChar separator;
    bool ok;
    double value;
  };
  // A lone point or comma is the decimal separator whichever one is passed in. Both together are
  // refused, surrounding spaces are accepted, and empty text, words and "inf" fail.
  const Case cases[] = {
      {"3.75", ',', true, 3.75}, {"3,75", ',', true, 3.75}, {"1.234,5", ',', false, 0},
      {"3.75", '.', true, 3.75}, {"3,75", '.', true, 3.75}, {" -2.5 ", '.', true, -2.5},
      {"abc", '.', false, 0},     {"", '.', false, 0},       {"inf", '.', false, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(ParseFloatAnySeparator(QString::fromLatin1(c.text), &value, c.separator), c.ok)
        << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
