// The values of one "Data" element: its Value rows, their cells and, for a structured item,
// the fields of each cell. Shared by the check that precedes a load and by the load itself.
#pragma once

#include <QDomElement>
#include <QString>

#include <functional>
#include <optional>

#include "data/DataModelTypes.h"

class TBaseTransformation;
class TMsStructure;

namespace qyl::configfile {

// One value of a cell: a number of a plain item or of a numeric field's array element, or the
// text of a text field.
struct TCellValue {
  int row = 0;
  int column = 0;
  int field = -1;  // -1 for a plain item
  int element = 0;
  bool isText = false;
  QString text;
};

// A visitor's answer: nothing, or the error that ends the walk.
using TCellVisitor = std::function<std::optional<TMsComponentErrorCode>(const TCellValue&)>;

// Visits the cells of the rows of a Value element, in each row the first columnLimit cells.
// A structured cell must hold one field per field of the layout, a numeric field one cell per
// array element and a text field (Type "str", exactly for text fields) a Cell child; anything
// else ends the walk with ceXmlNodeMissing.
std::optional<TMsComponentErrorCode> VisitCells(const QDomElement& value,
                                                const TMsStructure* layout, int columnLimit,
                                                const TCellVisitor& visit);

// Whether an element of that many bytes can hold the device integer of a user value (through
// the transformation when one is given); else the error that refuses it.
std::optional<TMsComponentErrorCode> CheckElementValue(double value, int bytes,
                                                       TBaseTransformation* transformation);

}  // namespace qyl::configfile
