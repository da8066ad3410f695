// The number an action or control carries for its handlers (a page id, a sensor type, an index):
// the dynamic property "Tag", which a form file sets as a property of the object.
#pragma once

class QObject;

namespace qyl::forms {

// 0 when the object carries no number.
int Tag(const QObject* object);
void SetTag(QObject* object, int tag);

}  // namespace qyl::forms
