// Hints written as "caption|hint": the part before the first "|" is the tool tip, the part after
// it the status tip; a hint without "|" is both.
#pragma once

#include <QString>

class QObject;

namespace qyl::forms {

QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
// Sets the tool tip and status tip of an action or a widget; other objects are left alone.
void SetHint(QObject* target, const QString& hint);

}  // namespace qyl::forms
