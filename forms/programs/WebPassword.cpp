/*
 * Converts between password text and its stored Base64 by way of code page bytes, and lets the
 * validator accept what survives that round trip.
 */
#include "forms/programs/WebPassword.h"

#include <QByteArray>

#include "codepage/CodePage.h"

namespace qyl::programs {

QString EncodeWebPassword(const QString& password, int codePage) {
  const QString trimmed = password.trimmed();
  if (trimmed.isEmpty()) return {};
  return QString::fromLatin1(qyl::EncodeCodePage(trimmed, codePage).toBase64());
}

QString DecodeWebPassword(const QString& stored, int codePage) {
  const QString trimmed = stored.trimmed();
  if (trimmed.isEmpty()) return {};
  return qyl::DecodeCodePage(QByteArray::fromBase64(trimmed.toLatin1()), codePage);
}

QValidator::State WebPasswordValidator::validate(QString& text, int&) const {
  const QByteArray bytes = qyl::EncodeCodePage(text, codePage_);
  // A character the page lacks comes back as '?' and fails the comparison; the limit counts bytes,
  // not characters.
  if (bytes.size() > kWebPasswordBytes || qyl::DecodeCodePage(bytes, codePage_) != text) return Invalid;
  return Acceptable;
}

}  // namespace qyl::programs
