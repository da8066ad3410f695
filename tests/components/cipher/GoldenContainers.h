// Containers built without the library: a fixed key block, its key worked out once with Python's
// hashlib (see GoldenContainers.cpp) and a reference RC4 written here.
#pragma once

#include "cipher/KeyBlockSource.h"

#include <QByteArray>

#include <cstdint>

namespace Golden {

// Mask {FF 00 01 80 A5 5A 0F F0 00 00 3C 00 01 02 04 FF}, pool byte i = 0x80 + i.
qyl::cipher::TKeyBlock KeyBlock();
// The same pool under a mask with no bit set.
qyl::cipher::TKeyBlock EmptyMaskKeyBlock();

// The pool bytes that KeyBlock()'s mask selects, and the MD5 digest of them.
QByteArray KeyMaterial();
qyl::cipher::TKey Key();
// MD5 of no bytes, the key of EmptyMaskKeyBlock().
qyl::cipher::TKey EmptyKey();

// The first 16 bytes of the RC4 key streams under Key() and EmptyKey().
QByteArray KeyStreamStart();
QByteArray EmptyKeyStreamStart();

// RC4 over the whole of data under key, in one piece.
QByteArray ReferenceRc4(const qyl::cipher::TKey& key, const QByteArray& data);

// Signature, KeyBlock() and the body under Key().
QByteArray Container(const QByteArray& plain);

// A body of n bytes that repeats only every 256 bytes.
QByteArray Body(qsizetype n);

// Hands out one fixed block, or nothing when told to fail.
class TFixedKeyBlockSource final : public TKeyBlockSource {
 public:
  explicit TFixedKeyBlockSource(const qyl::cipher::TKeyBlock& block, bool fail = false)
      : FBlock(block), FFail(fail) {}
  bool Fill(qyl::cipher::TKeyBlock& block) override {
    block = FBlock;
    return !FFail;
  }

 private:
  qyl::cipher::TKeyBlock FBlock;
  bool FFail;
};

}  // namespace Golden
