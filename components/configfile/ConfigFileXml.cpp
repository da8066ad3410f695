/*
 * Looks up elements of a configuration document and turns their attributes and texts into
 * integers, flags and an item's shape. Nothing here reports an error: a missing or malformed node
 * comes back as an empty optional, a null element or false, and the caller decides what that
 * means. Lookups by key return the first match in document order.
 */
#include "configfile/ConfigFileXml.h"

namespace qyl::configfile {

// Text and comments between the elements are skipped, so positions in the list count elements
// alone and the file's indentation does not shift them.
QList<QDomElement> ChildElements(const QDomNode& parent) {
  QList<QDomElement> children;
  for (QDomElement child = parent.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement())
    children.append(child);
  return children;
}

namespace {
// Surrounding blanks are allowed, so " 12 " gives 12. An empty text, "12.5" and a number beyond
// the range of int give nothing.
std::optional<int> ToInteger(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}
}  // namespace

std::optional<int> IntegerAttribute(const QDomElement& element, const QString& name) {
  if (element.isNull() || !element.hasAttribute(name)) return std::nullopt;
  return ToInteger(element.attribute(name));
}

std::optional<int> IntegerText(const QDomElement& element) {
  if (element.isNull()) return std::nullopt;
  return ToInteger(element.text());
}

// A missing child has an empty text and so counts as no. The text is not trimmed.
bool YesChild(const QDomNode& parent, const QString& name) {
  return parent.firstChildElement(name).text() == QLatin1String("Yes");
}

// A Device whose Model is missing or not a number yields an empty optional, which equals no model,
// so it is passed over.
QDomElement DeviceNode(const QDomElement& deviceList, int model) {
  for (QDomElement node = deviceList.firstChildElement(QStringLiteral("Device")); !node.isNull();
       node = node.nextSiblingElement(QStringLiteral("Device")))
    if (IntegerAttribute(node, QStringLiteral("Model")) == model) return node;
  return {};
}

}  // namespace qyl::configfile

namespace qyl::configfile {

// Both keys must agree; an item with the right name but another serial code is not found.
QDomElement DataNode(const QDomElement& instance, const QString& name, int serialCode) {
  for (QDomElement node = instance.firstChildElement(QStringLiteral("Data")); !node.isNull();
       node = node.nextSiblingElement(QStringLiteral("Data")))
    if (node.attribute(QStringLiteral("Name")) == name &&
        IntegerAttribute(node, QStringLiteral("SerialCode")) == serialCode)
      return node;
  return {};
}

std::optional<TFileShape> ReadShape(const QDomElement& description) {
  const auto dimX = IntegerText(description.firstChildElement(QStringLiteral("DimX")));
  const auto dimY = IntegerText(description.firstChildElement(QStringLiteral("DimY")));
  const auto bytes = IntegerText(description.firstChildElement(QStringLiteral("Byte")));
  // Zero passes here. A null description also ends at this line, because its children are null and
  // give no integers.
  if (!dimX || !dimY || !bytes || *dimX < 0 || *dimY < 0 || *bytes < 0) return std::nullopt;
  TFileShape shape;
  shape.dimX = *dimX;
  shape.dimY = *dimY;
  shape.bytes = *bytes;
  shape.isSigned = YesChild(description, QStringLiteral("Signed"));
  shape.structured = !description.firstChildElement(QStringLiteral("Structure")).isNull();
  return shape;
}

}  // namespace qyl::configfile
