/*
 * Reads numbers and texts from XML elements so that a missing number, which gives present false,
 * stays distinct from a damaged one, which is present without a value.
 */
#include "datamodule/CustomDataNumbers.h"

#include <QDomElement>

#include "configfile/ConfigFileXml.h"

namespace qyl::datamodule {

TChildNumber ChildNumber(const QDomNode& parent, const QString& name) {
  const QDomElement child = parent.firstChildElement(name);
  if (child.isNull()) return {};
  return {true, configfile::IntegerText(child)};
}

TChildNumber AttributeNumber(const QDomNode& element, const QString& name) {
  const QDomElement node = element.toElement();
  if (!node.hasAttribute(name)) return {};
  return {true, configfile::IntegerAttribute(node, name)};
}

// A missing child and an empty one give the same result here.
QString ChildText(const QDomNode& parent, const QString& name) { return parent.firstChildElement(name).text(); }

}  // namespace qyl::datamodule
