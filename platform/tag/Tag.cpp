/*
 * Keeps the number in a dynamic property; an unset property yields an invalid variant, which toInt
 * turns into 0.
 */
#include "tag/Tag.h"

#include <QObject>
#include <QVariant>

namespace qyl::forms {
namespace {

constexpr char kTagProperty[] = "Tag";

}  // namespace

int Tag(const QObject* object) { return object->property(kTagProperty).toInt(); }

void SetTag(QObject* object, int tag) { object->setProperty(kTagProperty, tag); }

}  // namespace qyl::forms
