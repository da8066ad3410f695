// Texts in 8-bit Windows code pages through iconv: both ways, characters a code page cannot
// hold, and code pages the system does not know.
#include <gtest/gtest.h>

#include "codepage/CodePage.h"

namespace {

using namespace qyl;

TEST(CodePage, Windows1252BothWays) {
  // The bytes 0x80..0x9F are where 1252 differs from Latin-1: the euro sign and the quotes.
  const QByteArray bytes("Caf\xE9 \x80 \x93x\x94 \xFF");
  const QString text = QString::fromUtf8("Café € “x” ÿ");
  EXPECT_EQ(DecodeCodePage(bytes, 1252), text);
  EXPECT_EQ(EncodeCodePage(text, 1252), bytes);
  EXPECT_EQ(EncodeCodePage(QString(), 1252), QByteArray());
}

TEST(CodePage, WhatACodePageCannotHold) {
  // A character outside the code page, also one outside the basic plane, becomes one '?'.
  EXPECT_EQ(EncodeCodePage(QString::fromUtf8("a中b😀c"), 1252), QByteArray("a?b?c"));
  EXPECT_EQ(EncodeCodePage(QString::fromUtf8("Ж"), 1251), QByteArray("\xC6"));
  // 0x81 is undefined in 1252: it reads as the replacement character, the rest is kept.
  EXPECT_EQ(DecodeCodePage(QByteArray("a\x81z"), 1252), QString::fromUtf8("a\uFFFDz"));
}

TEST(CodePage, UnknownCodePages) {
  EXPECT_TRUE(IsCodePageAvailable(1252));
  EXPECT_TRUE(IsCodePageAvailable(65001));
  for (int codePage : {0, -1, 99999}) {
    SCOPED_TRACE(codePage);
    EXPECT_FALSE(IsCodePageAvailable(codePage));
    EXPECT_TRUE(EncodeCodePage(QStringLiteral("abc"), codePage).isEmpty());
    EXPECT_TRUE(DecodeCodePage(QByteArray("abc"), codePage).isEmpty());
  }
}

}  // namespace
