/*
 * Walks the cells of one Value element in row, column, field and array order and hands each value,
 * still as text with its place, to a visitor. The walk parses no number; it checks only that
 * structured cells have the shape of their layout. The first error, whether from the shape or from
 * the visitor, ends the walk and is returned unchanged. A separate check decides whether one
 * parsed number fits an element's width.
 */
#include "configfile/ConfigFileValues.h"

#include "configfile/ConfigFileXml.h"
#include "data/DeviceInteger.h"
#include "data/TBaseTransformation.h"
#include "data/TMsStructure.h"


namespace qyl::configfile {
namespace {

// The place arrives with row and column set and is a private copy, so each visit overwrites only
// field, element, kind and text. Fields before a refused one have already been visited by then.
std::optional<TMsComponentErrorCode> VisitFields(const QDomElement& cell,
                                                 const TMsStructure& layout, TCellValue place,
                                                 const TCellVisitor& visit) {
  const QList<QDomElement> fields = ChildElements(cell);
  if (fields.size() != layout.Count()) return ceXmlNodeMissing;
  for (int k = 0; k < layout.Count(); ++k) {
    const TStructureItem* description = layout.GetItem(k);
    const QDomElement& field = fields[k];
    const bool isText = field.attribute(QStringLiteral("Type")) == QLatin1String("str");
    if (isText != (description->DataType() == dtString)) return ceXmlNodeMissing;
    place.field = k;
    place.isText = isText;
    if (isText) {
      const QDomElement text = field.firstChildElement(QStringLiteral("Cell"));
      if (text.isNull()) return ceXmlNodeMissing;
      place.element = 0;
      place.text = text.text();
      if (auto failure = visit(place)) return failure;
      continue;
    }
    const QList<QDomElement> elements = ChildElements(field);
    // The count is compared before the first element is visited, so a numeric field of the wrong
    // length yields none of its values.
    if (elements.size() != description->ArrayElements()) return ceXmlNodeMissing;
    for (int l = 0; l < elements.size(); ++l) {
      place.element = l;
      place.text = elements[l].text();
      if (auto failure = visit(place)) return failure;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<TMsComponentErrorCode> VisitCells(const QDomElement& value,
                                                const TMsStructure* layout, int columnLimit,
                                                const TCellVisitor& visit) {
  const QList<QDomElement> rows = ChildElements(value);
  for (int i = 0; i < rows.size(); ++i) {
    const QList<QDomElement> cells = ChildElements(rows[i]);
    // With five cells and a limit of 3, columns 0 to 2 are visited and the rest are not even
    // checked for shape. A shorter row simply ends early without an error.
    const int columns = std::min(static_cast<int>(cells.size()), columnLimit);
    for (int j = 0; j < columns; ++j) {
      TCellValue place;
      place.row = i;
      place.column = j;
      if (!layout) {
        place.text = cells[j].text();
        if (auto failure = visit(place)) return failure;
      } else if (auto failure = VisitFields(cells[j], *layout, place, visit)) {
        return failure;
      }
    }
  }
  return std::nullopt;
}

std::optional<TMsComponentErrorCode> CheckElementValue(double value, int bytes,
                                                       TBaseTransformation* transformation) {
  double deviceValue = value;
  // The width applies to the device value, not the user value, so the transformation is inverted
  // first; a nonzero answer means it could not be.
  if (transformation && transformation->AntiTransform(value, &deviceValue) != 0)
    return ceTransformationFailed;
  if (!DeviceInteger(deviceValue, bytes)) return ceValueOutOfRange;
  return std::nullopt;
}

}  // namespace qyl::configfile
