// Reading the nodes of a configuration document: child elements by name and position, integer
// attributes and texts, and the "Yes" flags. Names and flags compare exactly.
#pragma once

#include <QDomElement>
#include <QList>
#include <QString>

#include <optional>

namespace qyl::configfile {

// The child elements of a node, in document order.
QList<QDomElement> ChildElements(const QDomNode& parent);

// A decimal integer; empty when the text is not one or the attribute is missing.
std::optional<int> IntegerAttribute(const QDomElement& element, const QString& name);
std::optional<int> IntegerText(const QDomElement& element);

// True exactly when the named child's text is "Yes".
bool YesChild(const QDomNode& parent, const QString& name);

// The first child "Device" of the document element whose Model is the given one.
QDomElement DeviceNode(const QDomElement& deviceList, int model);

}  // namespace qyl::configfile

namespace qyl::configfile {

// The first child "Data" of an instance element with that Name and SerialCode; null when none.
QDomElement DataNode(const QDomElement& instance, const QString& name, int serialCode);

// What a "Description" element says of an item's shape.
struct TFileShape {
  int dimX = 0;
  int dimY = 0;
  int bytes = 0;
  bool isSigned = false;
  bool structured = false;
};

// Empty when DimX, DimY or Byte is missing, not an integer or negative.
std::optional<TFileShape> ReadShape(const QDomElement& description);

}  // namespace qyl::configfile
