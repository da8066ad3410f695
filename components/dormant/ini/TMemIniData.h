// An ini held in a buffer that belongs to the caller: a 32-bit little-endian text length, the
// 8-bit text, then a 0 byte. Once loaded or changed, UpdateFile replaces the caller's buffer with
// the current text; the destructor writes nothing.
#pragma once

#include <QByteArray>

#include "dormant/ini/TIniSections.h"

class TMemIniData : public TIniSections {
 public:
  // A null buffer, or an empty one, is an empty ini.
  explicit TMemIniData(QByteArray* data);

  // Parses the buffer again. A length beyond the bytes present (or a buffer too short to hold
  // one) fails: the ini and the buffer stay as they were.
  bool LoadValues();
  bool UpdateFile() override;

  QByteArray* Data() const { return data_; }

 private:
  QByteArray* data_;
};
