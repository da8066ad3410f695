// The controller update's failure messages: each code where and as its message has always shown it.
#include <gtest/gtest.h>

#include "texts/FakeTexts.h"
#include "update/ControllerFailures.h"

namespace {

using enum qyl::update::ControllerFailure;

TEST(ControllerFailures, EachMessageShowsItsCodeAsItAlwaysHas) {
  qyl::FakeTexts texts;
  // Only these three texts carry a %s for the value; the rest stay unset, and the fake then gives
  // "text" and the number, as in "text 370".
  texts.Set(56, QStringLiteral("invalidation %s"));
  texts.Set(59, QStringLiteral("consolidation %s"));
  texts.Set(61, QStringLiteral("programming %s"));
  // A nonzero value replaces the %s: kTransferFailed with 11 turns text 61 into "programming 11"
  // and adds (A18). With 0, as for kBootRequestFailed, the same text loses the placeholder and the
  // space before it, leaving "programming (A07)".
  const struct {
    qyl::update::ControllerFailure failure;
    uint32_t value;
    const char* message;
  } cases[] = {
      {kNoPackageInFolder, 0, "text 370 (A01)"},      {kPackageMissing, 0, "text 370 (A02)"},
      {kWrongPackageKind, 0, "text 58 (A03)"},        {kWrongPackageFormat, 0, "text 58 (A30)"},
      {kNoDevice, 0, "text 46 (A04)"},                {kNoController, 0, "text 62 (A05)"},
      {kLanguageNotInvalidated, 7, "invalidation 7 (A06)"},
      {kBootRequestFailed, 0, "programming (A07)"},   {kGoneAfterBootRequest, 0, "text 60 (A08)"},
      {kNotInBootLoader, 0, "programming (A09)"},     {kBadPackageContents, 0, "text 58 (A15)"},
      {kTransferFailed, 11, "programming 11 (A18)"},  {kNotReconnected, 0, "text 60 (A17)"},
      {kRestoreNotStored, 3, "consolidation 3 (A16)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qyl::update::ControllerFailureMessage(c.failure, c.value), QLatin1String(c.message)) << c.message;
}

}  // namespace
