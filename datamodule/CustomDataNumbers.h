// The numbers a configuration file's CustomData elements carry. A child may be missing (the device
// had no row when the file was saved), hold a decimal integer, or be damaged; a damaged number
// fails the load before anything reaches a device.
#pragma once

#include <QDomNode>
#include <QString>
#include <optional>

namespace qyl::datamodule {

struct TChildNumber {
  bool present = false;
  std::optional<int> value;

  bool Damaged() const { return present && !value; }
  // Present, a number and a row of a table of `rows` rows.
  bool IsRowOf(int rows) const { return value && *value >= 0 && *value < rows; }
};

TChildNumber ChildNumber(const QDomNode& parent, const QString& name);
TChildNumber AttributeNumber(const QDomNode& element, const QString& name);
// The text of the named child; empty when it is missing.
QString ChildText(const QDomNode& parent, const QString& name);

}  // namespace qyl::datamodule
