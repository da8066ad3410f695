// The test vectors of bus/PROTOCOL.md, computed with the shared wire rules.
#include <gtest/gtest.h>

#include <vector>

#include "bus/QylBusWire.h"

using namespace qyl::wire;

namespace {

// Line form of a request: plain start byte and address, then scrambled and escaped bytes.
std::vector<uint8_t> RequestLine(const std::vector<uint8_t>& plain, uint8_t key) {
  // The start byte and the address go out as they are, so plain needs at least these two bytes;
  // the loop scrambles the rest, checksum included, under one key for the whole frame.
  std::vector<uint8_t> line{plain[0], plain[1]};
  for (size_t i = 2; i < plain.size(); ++i) {
    uint8_t out[2];
    // EscapeByte reports whether it wrote one byte or two, so the line form can outgrow the plain
    // one: under key 0x8C, 0x18 becomes the pair EF 00.
    const size_t n = EscapeByte(ScrambleByte(plain[i], key), out);
    line.insert(line.end(), out, out + n);
  }
  return line;
}

// An answer has no plain prefix, so its length byte is scrambled too: 03 64 99 becomes EA 43 70
// under key 0x8C.
std::vector<uint8_t> AnswerLine(const std::vector<uint8_t>& plain, uint8_t key) {
  std::vector<uint8_t> line;
  for (uint8_t byte : plain) {
    uint8_t out[2];
    const size_t n = EscapeByte(ScrambleByte(byte, key), out);
    line.insert(line.end(), out, out + n);
  }
  return line;
}

}  // namespace

TEST(WireVectors, SessionKeyScramblingAndAdvance) {
  const uint8_t key = DeriveSessionKey(0x3C, 0x1234);
  EXPECT_EQ(key, 0x8C);
  const std::vector<std::pair<uint8_t, uint8_t>> steps{{0x00, 0xE7}, {0x10, 0xF7}, {0xEF, 0xBE}, {0xF0, 0xD7}, {0xFF, 0xCE}};
  for (auto [plain, scrambled] : steps) {
    EXPECT_EQ(ScrambleByte(plain, key), scrambled) << int(plain);
    EXPECT_EQ(UnscrambleByte(scrambled, key), plain) << int(plain);
  }
  EXPECT_EQ(AdvanceSessionKey(0x8C, 0x9A), 0xF0);
  // The counter is an int because a uint8_t would wrap to 0 and never reach 256.
  for (int plain = 0; plain < 256; ++plain) {
    EXPECT_EQ(UnscrambleByte(ScrambleByte(static_cast<uint8_t>(plain), 0x37), 0x37), plain);
  }
}

TEST(WireVectors, FramesOnTheLine) {
  const uint8_t request[] = {0x05, 0x04, 0x00, 0x01};
  // The checksum brings the low byte of the sum to 0: 05 + 04 + 00 + 01 = 0A, and 0A + F6 = 100.
  EXPECT_EQ(ChecksumFor(Sum8(request, 4)), 0xF6);

  EXPECT_EQ(RequestLine({0xF0, 0x05, 0x04, 0x10, 0x21, 0xC6}, 0x8C),
            (std::vector<uint8_t>{0xF0, 0x05, 0xE3, 0xF7, 0x08, 0xA5}));
  EXPECT_EQ(RequestLine({0xF0, 0x05, 0x05, 0x18, 0x21, 0x19, 0xA4}, 0x8C),
            (std::vector<uint8_t>{0xF0, 0x05, 0xE4, 0xEF, 0x00, 0x08, 0xEF, 0x01, 0x83}));

  EXPECT_EQ(AnswerLine({0x03, 0x64, 0x99}, 0x8C), (std::vector<uint8_t>{0xEA, 0x43, 0x70}));
  // The key advances with the answer's checksum in plain form, 0x99, not with the scrambled 0x70.
  EXPECT_EQ(AdvanceSessionKey(0x8C, 0x99), 0xEF);
  EXPECT_EQ(AnswerLine({0x05, 0x64, 0x07, 0x08, 0x88}, 0x8C), (std::vector<uint8_t>{0xE4, 0x43, 0xE6, 0xDF, 0x5F}));
  EXPECT_EQ(AdvanceSessionKey(0x8C, 0x88), 0xDE);

  const uint8_t session[] = {0xFA, 0x04, 0x05, 0x3C};
  EXPECT_EQ(ChecksumFor(Sum8(session, 4)), 0xC1);
  const uint8_t poll[] = {0xFB, 0x03, 0x05};
  EXPECT_EQ(ChecksumFor(Sum8(poll, 3)), 0xFD);
  const uint8_t pollAnswer[] = {0x07, 0x64, 0xA2, 0x00, 0x34, 0x12};
  EXPECT_EQ(ChecksumFor(Sum8(pollAnswer, 6)), 0xAD);
}
