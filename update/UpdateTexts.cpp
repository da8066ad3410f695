/*
 * Puts the argument in place of every "%s" in a text.
 */
#include "update/UpdateTexts.h"

#include "texts/TextSource.h"

namespace qyl::update {

QString ComposedText(int id, const QString& argument) {
  return Text(id).replace(QStringLiteral("%s"), argument);
}

}  // namespace qyl::update
