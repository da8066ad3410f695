/*
 * Parses a length-prefixed ini text out of the caller's buffer and writes the current text back in
 * the same form, leaving sections and keys to the base class.
 */
#include "dormant/ini/TMemIniData.h"

#include <QtEndian>

namespace {
constexpr qsizetype kLengthBytes = 4;
}

TMemIniData::TMemIniData(QByteArray* data) : data_(data) { LoadValues(); }

bool TMemIniData::LoadValues() {
  if (!data_ || data_->isEmpty()) {
    Clear();
    return true;
  }
  if (data_->size() < kLengthBytes) return false;
  const quint32 length = qFromLittleEndian<quint32>(data_->constData());
  // The size check above keeps this difference from going negative; a 10-byte buffer accepts a
  // length of up to 6.
  if (length > static_cast<quint64>(data_->size() - kLengthBytes)) return false;
  SetStrings(SplitIniLines(data_->mid(kLengthBytes, static_cast<qsizetype>(length))));
  return true;
}

bool TMemIniData::UpdateFile() {
  if (!Modified || !data_) return true;
  const QByteArray text = Text();
  QByteArray buffer(kLengthBytes, '\0');
  qToLittleEndian<quint32>(static_cast<quint32>(text.size()), buffer.data());
  buffer += text;
  buffer += '\0';
  *data_ = buffer;
  return true;
}
