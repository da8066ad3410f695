// Language texts converted into the images written into the controller's language area.
#include <gtest/gtest.h>

#include "update/LanguageImage.h"

namespace {

using qyl::update::BuildLanguageImage;

const QByteArray kHelloText = "// comment\r\n//\xA7 id \"44\"\r\n//CHARSET \"238\"\n//# \"English\"\r//# \"Hello\"\n"
                              "ignored \"line\"\n//# \"Bye\"";

QByteArray Image(const qyl::update::TLanguageImage& image) { return image.Table + image.Strings; }

TEST(LanguageImage, OffsetsInTheMainUnitsByteOrderThenTheStrings) {
  const auto big = BuildLanguageImage(kHelloText, 0, true);
  EXPECT_EQ(big.Identifier, 44);
  EXPECT_EQ(big.Charset, 238);
  EXPECT_EQ(big.StringCount, 3);
  EXPECT_EQ(big.Size(), 24);
  EXPECT_EQ(Image(big), QByteArray::fromHex("0008001000150018") + QByteArray("English\0HelloBye", 16));

  const auto little = BuildLanguageImage(kHelloText, 0, false);
  EXPECT_EQ(little.Table, QByteArray::fromHex("0800100015001800"));

  // A second language right after the first.
  const auto second = BuildLanguageImage(kHelloText, 24, true);
  EXPECT_EQ(second.Table.left(2), QByteArray::fromHex("0020"));
  EXPECT_EQ(second.End(24), 48);
}

TEST(LanguageImage, LinesWithoutQuotesOrNumbers) {
  const struct {
    QByteArray text;
    int identifier, charset, count;
    QByteArray image;
  } cases[] = {
      // A string line without quotes is an empty string that still has its entry.
      {"//# no quotes\n//# \"A\"", 0, 0, 2, QByteArray::fromHex("000600070008") + QByteArray("\0A", 2)},
      // Quotes inside a string stay; an identifier that is no number is 0.
      {"//\xA7 \"x4\"\n//# \"say \"hi\"\"", 0, 0, 1, QByteArray::fromHex("0004000d") + QByteArray("say \"hi\"\0", 9)},
      {"//\xA7 \"7\"\n//\xA7 \"9\"\n//CHARSET \"1\"", 9, 1, 0, QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const auto image = BuildLanguageImage(c.text, 0, true);
    EXPECT_EQ(image.Identifier, c.identifier);
    EXPECT_EQ(image.Charset, c.charset);
    EXPECT_EQ(image.StringCount, c.count);
    EXPECT_EQ(Image(image).toHex(), c.image.toHex());
  }
}

}  // namespace
