// The body of a configuration file: a zlib stream (RFC 1950) at the default level, without the
// length prefix that qCompress adds.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

std::optional<QByteArray> ZlibCompress(QByteArrayView plain);
