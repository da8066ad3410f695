// The bound label (a vector as text, a packet's value or flag) and the picture format it uses.
#include "tests/components/dormant/DormantFixture.h"
#include "tests/components/dormant/WidgetFixture.h"
#include "dormant/controls/FormatFloat.h"
#include "dormant/controls/TQylLabel.h"
#include "dormant/items/TQylNumber.h"
#include "dormant/items/TQylPacketData.h"
#include "dormant/items/TQylVector.h"

namespace {

class Label : public DormantWidgetTest, public RecordingConnection {};

TEST_F(Label, AVectorShowsItsBytesUpToTheFirstZeroAndANumberIsRefused) {
  TRecordingSerLibrary* library = Library();
  ASSERT_NE(library, nullptr);
  // The bytes are "H", "i", a zero and "X"; the X behind the zero must not appear.
  library->ReadValues = {72, 105, 0, 88};
  TQylVector vector;
  vector.SetConnection(&connection);
  vector.SetArrayDimension(4);
  TQylLabel label(&window);
  label.SetValue(&vector);
  TQylNumber number;
  // A refused item does not clear the binding: the vector stays in place.
  label.SetValue(&number);
  EXPECT_EQ(label.Value(), &vector);
  // Binding alone does not refresh the text. It changes when WM_DATACHANGED arrives with the item
  // as its first parameter.
  EXPECT_EQ(label.text(), "0");
  label.Perform(WM_DATACHANGED, Param(&vector), 0);
  EXPECT_EQ(label.text(), "Hi");
}

TEST_F(Label, APacketShowsItsValueOrItsFlagInTheStylesTexts) {
  TQylPacketData packet;
  packet.InitData(3);
  TQylLabel label(&window);
  EXPECT_EQ(label.text(), "0");  // computed once at construction
  ASSERT_NE(label.ChildLabel(), nullptr);
  label.SetValue(&packet);
  label.SetDataFormat("0.00");
  label.Perform(WM_DATACHANGED, Param(&packet), 0);
  EXPECT_EQ(label.text(), "3.00");

  label.SetLabelStyle(TQylLabel::lsFlag);
  // The child label belongs to the value style only, so a pointer kept from before the switch
  // would no longer be valid.
  EXPECT_EQ(label.ChildLabel(), nullptr);
  // Index 1 stands for the state that is on and index 0 for off. "ON" is the built-in text, as
  // none was set for 1.
  label.SetStatusColor(1, Qt::red);
  label.Perform(WM_DATACHANGED, Param(&packet), 0);
  EXPECT_EQ(label.text(), "ON");
  EXPECT_EQ(label.palette().color(label.foregroundRole()), QColor(Qt::red));
  label.SetStatusText(0, "closed");
  // The state can also be set directly, without a message from the packet.
  label.SetState(false);
  EXPECT_EQ(label.text(), "closed");
}

TEST_F(Label, PicturesFormatEverySection) {
  // Sections are split by semicolons: the first is for positive values, the second for negative
  // ones, the third for zero. A negative section supplies its own sign, so -3.14 gives "(3.1)",
  // while an empty one falls back to the first with a minus. A value that rounds to zero loses its
  // minus, as -0.2 does.
  const struct { const char* picture; double value; const char* text; } cases[] = {
      {"", 2.5, "2.5"},
      {"0.00", 2.5, "2.50"},
      {"#.##", 0.5, ".5"},
      {"0.##", 2, "2"},
      {"000", 7, "007"},
      {"#,##0.0", 1234567.25, "1,234,567.3"},
      {"0.00E+00", 1234, "1.23E+03"},
      {"0.0e-0", 0.00012, "1.2e-4"},
      {"0.0E-00", 1234, "1.2E03"},
      {"\"T=\"0.0' °C'", 21.25, "T=21.3 °C"},
      {"0.0;(0.0)", -3.14, "(3.1)"},
      {"0.0;;\"zero\"", 0, "zero"},
      {"0.0;;", -1, "-1.0"},
      {"0", -0.2, "0"},
      {"0.0", 9.96, "10.0"},
  };
  // Pictures and texts are decoded as UTF-8 because the degree sign lies outside ASCII.
  for (const auto& c : cases)
    EXPECT_EQ(qyl::dormant::FormatFloat(QString::fromUtf8(c.picture), c.value), QString::fromUtf8(c.text))
        << c.picture << " " << c.value;
}

}  // namespace
