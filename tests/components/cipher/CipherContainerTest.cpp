/*
 * Checks the steps from a key block to a ciphered body against fixed vectors: the mask picks pool
 * bytes, their MD5 digest is the key, and RC4 under that key gives the stream that is XORed with
 * the body. The reference RC4 is itself held against the same vectors, so longer bodies can be
 * compared with it. The signature check needs no key.
 */
#include "cipher/CipherContainer.h"
#include "tests/components/cipher/GoldenContainers.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace qyl::cipher;

namespace {

QByteArray Bytes(std::span<const uint8_t> bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(CipherContainerKey, MaterialIsThePoolBytesTheMaskSelectsInGroupThenBitOrder) {
  // Bits count from the lowest, eight pool bytes to a mask byte: FF in mask byte 0 takes 80 to 87,
  // 01 in byte 2 takes 0x80 + 16 = 90.
  EXPECT_EQ(Bytes(KeyMaterial(Golden::KeyBlock())).toHex(), Golden::KeyMaterial().toHex());
  EXPECT_TRUE(KeyMaterial(Golden::EmptyMaskKeyBlock()).empty());
}

TEST(CipherContainerKey, KeyIsTheMd5DigestOfTheMaterial) {
  EXPECT_EQ(DeriveKey(Golden::KeyBlock()), Golden::Key());
  EXPECT_EQ(DeriveKey(Golden::EmptyMaskKeyBlock()), Golden::EmptyKey());
}

TEST(CipherContainerKey, BodyCipherIsRc4UnderTheWholeDigest) {
  struct TCase {
    TKeyBlock Block;
    TKey Key;
    QByteArray StreamStart;
  };
  const TCase cases[] = {
      {Golden::KeyBlock(), Golden::Key(), Golden::KeyStreamStart()},
      {Golden::EmptyMaskKeyBlock(), Golden::EmptyKey(), Golden::EmptyKeyStreamStart()},
  };
  for (const TCase& c : cases) {
    // Zero bytes XORed with the key stream leave the stream itself.
    QByteArray zeros(16, '\0');
    TBodyCipher(c.Block).Apply(std::span(reinterpret_cast<uint8_t*>(zeros.data()), 16));
    EXPECT_EQ(zeros.toHex(), c.StreamStart.toHex());
    EXPECT_EQ(Golden::ReferenceRc4(c.Key, QByteArray(16, '\0')).toHex(), c.StreamStart.toHex());
  }
}

TEST(CipherContainerKey, BodyCipherContinuesOneKeyStreamAcrossCalls) {
  const QByteArray plain = Golden::Body(600);
  QByteArray pieces = plain;
  TBodyCipher cipher(Golden::KeyBlock());
  // The non-const data() detaches pieces from plain, which shared its buffer until here, so
  // ciphering in place leaves plain intact for the comparison.
  auto* bytes = reinterpret_cast<uint8_t*>(pieces.data());
  cipher.Apply(std::span(bytes, 255));
  cipher.Apply(std::span(bytes + 255, 1));
  cipher.Apply(std::span(bytes + 256, 344));
  EXPECT_EQ(pieces, Golden::ReferenceRc4(Golden::Key(), plain));
}

TEST(CipherContainerSignature, MatchesInAnyLetterCaseAndNothingElse) {
  // The last row starts with 0xC5, which is 'E' (0x45) with the top bit set, so a comparison of
  // only seven bits would fail here.
  const struct {
    const char* Text;
    bool Matches;
  } cases[] = {
      {"ENCRYPTED_FILE_V_01.01", true},  {"encrypted_file_v_01.01", true},
      {"Encrypted_File_v_01.01", true},  {"ENCRYPTED_FILE_V_01.02", false},
      {"ENCRYPTED-FILE_V_01.01", false}, {"\xc5NCRYPTED_FILE_V_01.01", false},
  };
  for (const auto& c : cases) {
    const auto* text = reinterpret_cast<const uint8_t*>(c.Text);
    EXPECT_EQ(MatchesSignature(std::span<const uint8_t, kSignatureSize>(text, kSignatureSize)),
              c.Matches)
        << c.Text;
  }
}

}  // namespace
