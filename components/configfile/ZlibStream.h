// The body of a configuration file: a zlib stream (RFC 1950) at the default level, without the
// length prefix that qCompress adds.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

std::optional<QByteArray> ZlibCompress(QByteArrayView plain);

// Inflates one whole zlib stream. Empty when the stream is damaged, ends early, is followed by
// further bytes or would inflate to more than maxPlainBytes.
std::optional<QByteArray> ZlibInflate(QByteArrayView packed, qsizetype maxPlainBytes);
