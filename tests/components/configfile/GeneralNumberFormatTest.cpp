/*
 * Checks number formatting against a table of values, separators and expected texts, covering
 * rounding, the decimal separator and the change to exponent form.
 */
#include "configfile/GeneralNumberFormat.h"

#include <gtest/gtest.h>

namespace {

// 99999.99999999999 has 16 digits and rounds to 100000; 1234567890123456 has 16 before the
// separator, so it takes an exponent.
TEST(GeneralNumberFormat, FifteenSignificantDigitsFixedUnlessTooLargeOrTooSmall) {
  const struct {
    double Value;
    char Separator;
    const char* Text;
  } cases[] = {
      {12.5, '.', "12.5"},
      {12.5, ',', "12,5"},
      {300, ',', "300"},
      {-5, '.', "-5"},
      {36526, '.', "36526"},
      {0, '.', "0"},
      {0.1 + 0.2, '.', "0.3"},
      {1.0 / 3, ',', "0,333333333333333"},
      {-2.0 / 3, '.', "-0.666666666666667"},
      {99999.99999999999, '.', "100000"},
      {123456789012345, '.', "123456789012345"},
      {1234567890123456, ',', "1,23456789012346E15"},
      {1e20, '.', "1E20"},
      {0.00001, '.', "0.00001"},
      {0.0000015, ',', "1,5E-6"},
      {-2.5e-7, '.', "-2.5E-7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatGeneralNumber(c.Value, QChar(c.Separator)), QString(c.Text)) << c.Text;
  }
}

}  // namespace
