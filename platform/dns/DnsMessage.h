// The wire form of the client's DNS messages: the query it sends and the reading of the answer.
// Reading never trusts the datagram: every count, length and name pointer is checked against it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "dns/DnsResolver.h"

namespace qyl {

// The name a query asks: for PTR a dotted IPv4 address becomes its in-addr.arpa name; any other
// name is asked as it stands.
QString QueryName(const QString& name, DnsType type);

// A name as it travels: without a final dot, beyond ASCII in its international form; empty
// when it has no such form.
QString AsciiName(const QString& name);

// The question section (name, type, class IN); none when the name cannot be asked.
std::optional<QByteArray> EncodeQuestion(const QString& name, DnsType type);

// A whole query: the header with `id`, recursion desired and one question, then the question.
QByteArray EncodeQuery(quint16 id, const QByteArray& question);

// The answer a datagram carries. None when it is no answer to this query (too short for a
// header, another id, not a response, another question): the client keeps waiting. A datagram
// that is the answer but breaks the format, or is truncated, gives a failed answer.
std::optional<DnsAnswer> DecodeAnswer(const QByteArray& datagram, quint16 id, const QByteArray& question);

}  // namespace qyl
