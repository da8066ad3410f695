// The output state codes of the system view: picture, hint and the sensor boxes' colours.
#include <gtest/gtest.h>

#include "forms/main/OutputStates.h"

namespace {

// Renders an id as itself in angle brackets, so the expected hints show which text ids were used
// and in what order.
QString Text(int id) { return QStringLiteral("<%1>").arg(id); }

}  // namespace

TEST(OutputStates, PictureAndHintOfEachKindOfCode) {
  struct Case {
    int code;
    int icon;
    const char* hint;
  };
  // Bit 0x80 selects the state word in the hint while the rest selects the picture: 0x80 | 40
  // gives icon 39 with text 119, plain 40 the same icon with text 120. Code 1 reads alike with or
  // without the bit.
  for (const Case& c : {Case{0x80 | 40, 39, "<166>: <119>\n\n<115>"}, Case{40, 39, "<166>: <120>\n\n<115>"},
                        Case{1, 42, "<358>"}, Case{0x80 | 1, 42, "<358>"}, Case{0, kBlankStateIcon, "<166>: <120>"},
                        Case{0x80, kBlankStateIcon, "<166>: <119>"}, Case{103, 53, ""}, Case{0x80 | 116, 56, ""},
                        Case{81, 50, "<166>: <120>\n\n<650>"}, Case{127, 41, "<166>: <120>\n\n<357>"},
                        Case{999, kNoStateIcon, ""}, Case{2, kNoStateIcon, ""}, Case{-1, kNoStateIcon, ""}}) {
    EXPECT_EQ(StateCodeIcon(c.code), c.icon) << c.code;
    EXPECT_EQ(DescribeOutputState(c.code, Text), QString::fromLatin1(c.hint)) << c.code;
  }
}

TEST(OutputStates, SensorBoxColoursBySensorType) {
  using namespace qyl::forms;
  const TColor expected[] = {clInfoBk, TColor(0xFFFF00), clWhite, TColor(0xC0C0C0), TColor(0x00FF00),
                             TColor(0x00FFFF), TColor(0x0000FF), TColor(0x808080), clWhite};
  for (int type = 0; type < int(std::size(expected)); ++type) EXPECT_EQ(SensorTypeColor(type), expected[type]) << type;
  // A type past the table's last index, 8, gets white.
  EXPECT_EQ(SensorTypeColor(255), clWhite);
}
