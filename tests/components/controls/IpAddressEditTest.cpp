// The IPv4 address edit: its one 32-bit value with the first octet highest, and what typing may
// put into it.
#include "controls/TIpAddressEdit.h"
#include "tests/components/controls/ControlsFixture.h"

namespace {

TEST_F(ControlsTest, IpAddressEditValueHasTheFirstOctetHighest) {
  TIpAddressEdit edit(&window);
  EXPECT_EQ(edit.text(), "0.0.0.0");
  EXPECT_TRUE(edit.IsZero());
  edit.SetValue(0xC0A80114);
  EXPECT_EQ(edit.text(), "192.168.1.20");
  EXPECT_EQ(edit.Octet(0), 192);
  EXPECT_EQ(edit.Octet(3), 20);
  edit.SetOctet(2, 7);
  EXPECT_EQ(edit.Value(), 0xC0A80714u);
  edit.setText("10.1");  // octets not typed count as 0
  EXPECT_EQ(edit.Value(), 0x0A010000u);
}

TEST_F(ControlsTest, IpAddressEditTakesOnlyDottedOctets) {
  TIpAddressEdit edit(&window);
  edit.clear();
  struct Case {
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{"255.255.255.0", "255.255.255.0"}, Case{"256", "25"}, Case{"1.2.3.4.5", "1.2.3.45"},
                        Case{"1a.2", "1.2"}, Case{"1234", "123"}}) {
    edit.clear();
    QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit.text(), c.shown) << c.typed;
  }
}

}  // namespace
