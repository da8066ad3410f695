// Enciphering and deciphering of the container (CipherContainer.h) that configuration files and
// firmware images share. The operations keep no state between calls.
#pragma once

#include "cipher/KeyBlockSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

class QFileDevice;
class QIODevice;

// Result of the stream operations; callers test for fcOk against any other value.
enum TFileCipherResult : uint8_t {
  fcOk = 0,
  fcNoStream = 1,       // a device is missing or not open for reading / writing, or the file
                        // to save cannot be created
  fcBadSignature = 2,   // the source does not start with the signature
  fcNoContext = 3,      // no random bytes for the key block
  fcNoHash = 4,         // not raised: hashing cannot fail here
  fcHashFailed = 5,     // not raised: hashing cannot fail here
  fcNoKey = 6,          // the source ends inside the key block
  fcDecryptFailed = 7,  // reading the source or writing the destination failed while deciphering
  fcEncryptFailed = 8,  // reading the source or writing the destination failed while enciphering
};

// Reads the source from its position to its end and writes a whole container at the destination's
// position, under a fresh key block from keys. The destination is flushed; a caller writing
// through a QSaveFile commits it only on fcOk.
TFileCipherResult EncryptFileStream(QIODevice* source, QFileDevice* destination,
                                    TKeyBlockSource& keys = SystemKeyBlockSource());

// Enciphers the source into the file at path atomically: the file is replaced only on fcOk, and
// an existing file is kept on any failure.
TFileCipherResult SaveEncryptedFile(QIODevice* source, const QString& path,
                                    TKeyBlockSource& keys = SystemKeyBlockSource());

// Reads a container from the source's position and writes the plain body at the destination's
// position. Nothing is written unless the signature and the whole key block are there.
TFileCipherResult DecryptFileStream(QIODevice* source, QIODevice* destination);

// Deciphers a container held in memory (a package resource). On success output holds the body
// length n as a 32-bit little-endian signed count followed by the n body bytes. A block shorter
// than the container header, or missing, gives false and an empty output. The signature is not
// checked: the firmware update validates what it deciphers.
bool DecryptResourceBuffer(QByteArrayView container, QByteArray& output);
