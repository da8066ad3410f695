/*
 * Checks the in-memory variant, which turns a whole container into a four-byte little-endian body
 * size followed by the body. It returns false for a block too short to hold the header.
 */
#include "cipher/FileCipher.h"
#include "tests/components/cipher/GoldenContainers.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

TEST(DecryptResourceBuffer, GivesTheLittleEndianCountThenTheBody) {
  for (const qsizetype size : {0, 1, 255, 256, 5000}) {
    const QByteArray plain = Golden::Body(size);
    QByteArray output;
    ASSERT_TRUE(DecryptResourceBuffer(Golden::Container(plain), output)) << size;
    ASSERT_EQ(output.size(), size + 4) << size;
    // For 5000, which is 0x1388, the first four bytes are 88 13 00 00.
    EXPECT_EQ(qFromLittleEndian<int32_t>(output.constData()), size);
    EXPECT_TRUE(output.mid(4) == plain) << size;
  }
}

TEST(DecryptResourceBuffer, AnEmptyBodyGivesTheCountZero) {
  QByteArray output;
  ASSERT_TRUE(DecryptResourceBuffer(Golden::Container({}), output));
  // A header without a body is valid, so the caller gets a count of zero and not a refusal.
  EXPECT_EQ(output, QByteArray(4, '\0'));
}

TEST(DecryptResourceBuffer, RefusesABlockShorterThanTheHeader) {
  const QByteArray container = Golden::Container(Golden::Body(10));
  const QByteArrayView blocks[] = {QByteArrayView(), container.left(0), container.left(22),
                                   container.left(165)};
  for (const QByteArrayView block : blocks) {
    // The old contents show that a refusal clears the output and does not just leave it alone.
    QByteArray output = "stale";
    EXPECT_FALSE(DecryptResourceBuffer(block, output)) << block.size();
    EXPECT_TRUE(output.isEmpty()) << block.size();
  }
}

}  // namespace
