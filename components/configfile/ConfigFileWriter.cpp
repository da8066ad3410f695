/*
 * Builds the whole configuration as an XML document in memory, going from list to device type to
 * instance to item, and only then turns it into text. For a file, that text is compressed,
 * enciphered and stored, and the list's LastFileName changes last. The instance and item writers
 * work on the device's selected instance, so the selection must be set before they are called. A
 * false from any level abandons the document before a byte reaches the stream.
 */
#include "configfile/ConfigFileWriter.h"

#include "configfile/DataModelScopes.h"
#include "cipher/FileCipher.h"
#include "configfile/GeneralNumberFormat.h"
#include "configfile/ZlibStream.h"

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"

#include <QBuffer>
#include <QDomDocument>
#include <QXmlStreamWriter>

#include <algorithm>
#include <utility>
#include <vector>

namespace qyl::configfile {
namespace {

constexpr int kIndent = 2;

QString YesNo(bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }

// QDomElement is a handle to a shared node, so whatever is added to the returned child appears in
// the document. That is also why the writers below can take their element by value.
QDomElement AddElement(QDomElement& parent, const QString& name) {
  QDomElement child = parent.ownerDocument().createElement(name);
  parent.appendChild(child);
  return child;
}

void AddText(QDomElement& parent, const QString& name, const QString& text) {
  QDomElement child = AddElement(parent, name);
  child.appendChild(parent.ownerDocument().createTextNode(text));
}

// A device text without the control characters that XML 1.0 cannot carry in any form: written
// as they are, they would make the whole file unreadable.
QString XmlText(QString text) {
  // Tab, line feed and carriage return are kept and the other characters below 0x20 are dropped:
  // the three characters A, 0x01, B become "AB".
  text.removeIf([](QChar c) { return c < QChar(0x20) && c != '\t' && c != '\n' && c != '\r'; });
  return text;
}

// Where an attribute goes among its element's: the order in which the document's own elements
// name theirs (Device: Name, Model, mu; Data: Name, SerialCode), then any other by name. The
// document model keeps attributes in hash order, which differs from process to process.
std::pair<int, QString> AttributeRank(const QString& name) {
  static const QStringList order = {QStringLiteral("Name"), QStringLiteral("Model"),
                                    QStringLiteral("mu"), QStringLiteral("ID"),
                                    QStringLiteral("SerialCode"), QStringLiteral("Type")};
  // Model ranks 1 and Type ranks 5; a name outside the list gets 6, and the second member of the
  // pair then orders such names alphabetically.
  const qsizetype rank = order.indexOf(name);
  return {rank < 0 ? static_cast<int>(order.size()) : static_cast<int>(rank), name};
}

// Writes the node and, depth first, its children. Node kinds without a branch here are left out of
// the text.
void WriteNode(const QDomNode& node, QXmlStreamWriter& xml) {
  if (node.isElement()) {
    const QDomElement element = node.toElement();
    xml.writeStartElement(element.tagName());
    const QDomNamedNodeMap map = element.attributes();
    std::vector<QDomAttr> attributes;
    for (int i = 0; i < map.count(); ++i) attributes.push_back(map.item(i).toAttr());
    std::ranges::sort(attributes, {}, [](const QDomAttr& a) { return AttributeRank(a.name()); });
    for (const QDomAttr& attribute : attributes) xml.writeAttribute(attribute.name(), attribute.value());
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
      WriteNode(child, xml);
    xml.writeEndElement();
  } else if (node.isCDATASection()) {
    // A CDATA section is also a text node in the document model, so it is tested first to keep its
    // form.
    xml.writeCDATA(node.nodeValue());
  } else if (node.isText()) {
    xml.writeCharacters(node.nodeValue());
  } else if (node.isComment()) {
    xml.writeComment(node.nodeValue());
  } else if (node.isProcessingInstruction()) {
    const QDomProcessingInstruction instruction = node.toProcessingInstruction();
    xml.writeProcessingInstruction(instruction.target(), instruction.data());
  }
}

// The document as XML text in document order, every element's attributes in a fixed order: the
// same data model gives the same bytes.
bool WriteDocument(const QDomDocument& document, QIODevice& stream) {
  // The text is gathered in memory so that a writer error is found before the stream is touched.
  QByteArray body;
  QXmlStreamWriter xml(&body);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(kIndent);
  WriteNode(document.documentElement(), xml);
  xml.writeEndDocument();
  if (xml.hasError()) return false;
  // Formatting starts the first element on a line of its own, which the declaration gives it.
  const QByteArray text = QByteArrayLiteral("<?xml version=\"1.0\"?>") + body;
  // A short write counts as failure, although part of the text may then already be in the stream.
  return stream.write(text) == text.size();
}

// Describes each field by its array length and the size of one element: four elements of two bytes
// give DimX 4 and Byte 2, not 8.
void WriteLayout(const TMsStructure& layout, QDomElement& description) {
  QDomElement structure = AddElement(description, QStringLiteral("Structure"));
  for (int k = 0; k < layout.Count(); ++k) {
    const TStructureItem* field = layout.GetItem(k);
    QDomElement node = AddElement(structure, QStringLiteral("Field"));
    node.setAttribute(QStringLiteral("Name"), field->ItemName());
    if (const TBaseTransformation* transformation = field->Transformation())
      AddText(node, QStringLiteral("Transformation"), transformation->objectName());
    AddText(node, QStringLiteral("DimX"), QString::number(field->ArrayElements()));
    AddText(node, QStringLiteral("Signed"), YesNo(field->DataSigned));
    AddText(node, QStringLiteral("Byte"), QString::number(field->ElementSize()));
  }
}

// The fields of the element at (row, column) of a structured item.
void WriteFields(TMsBaseData& item, const TMsStructure& layout, int row, int column,
                 QChar separator, QDomElement& cell) {
  // Fields are written without names, in layout order. The order and the number of fields are what
  // ties them to the layout again when the file is read.
  for (int k = 0; k < layout.Count(); ++k) {
    const TStructureItem* field = layout.GetItem(k);
    QDomElement node = AddElement(cell, QStringLiteral("Field"));
    if (field->DataType() == dtString) {
      node.setAttribute(QStringLiteral("Type"), QStringLiteral("str"));
      // A text field is written as a single cell, whatever its number of array elements. The
      // getter takes the column before the row, unlike GetMatrixElement.
      AddText(node, QStringLiteral("Cell"), XmlText(item.GetStringInStruct(k, column, row)));
      continue;
    }
    // UseTransformation reflects the scope that WriteData holds: for a device that stores raw
    // values it is off, and the numeric fields are marked "int".
    node.setAttribute(QStringLiteral("Type"),
                      item.UseTransformation ? QStringLiteral("float") : QStringLiteral("int"));
    for (int l = 0; l < field->ArrayElements(); ++l) {
      const double value = item.GetElementOfArrayInStruct(l, k, column, row);
      AddText(node, QStringLiteral("Cell"), FormatGeneralNumber(value, separator));
    }
  }
}

// Relies on the caller having set UseTransformation already, since the getters deliver user values
// or raw integers accordingly. The separator is fetched once, so one item never mixes two.
void WriteValues(TMsBaseData& item, int rows, int columns, QDomElement& dataNode) {
  const QChar separator = SystemDecimalSeparator();
  const TMsStructure* layout = item.StructureData();
  QDomElement values = AddElement(dataNode, QStringLiteral("Value"));
  for (int i = 0; i < rows; ++i) {
    QDomElement row = AddElement(values, QStringLiteral("Row"));
    for (int j = 0; j < columns; ++j) {
      if (layout) {
        QDomElement cell = AddElement(row, QStringLiteral("Cell"));
        WriteFields(item, *layout, i, j, separator, cell);
      } else {
        AddText(row, QStringLiteral("Cell"),
                FormatGeneralNumber(item.GetMatrixElement(i, j), separator));
      }
    }
  }
}

}  // namespace

// Each stage must succeed before the next starts: document, compression, enciphered file. With an
// empty name and no LastFileName there is nowhere to save, and the result is false.
bool SaveToFile(TQylDataList& list, const QString& fileName, TKeyBlockSource& keys) {
  const QString name = fileName.isEmpty() ? list.LastFileName : fileName;
  if (name.isEmpty()) return false;
  QByteArray document;
  QBuffer documentStream(&document);
  documentStream.open(QIODevice::WriteOnly);
  if (!SaveToStream(list, &documentStream)) return false;
  // Compression has to come before enciphering, because enciphered bytes no longer compress.
  // Reading undoes the two steps in reverse order.
  const std::optional<QByteArray> packed = ZlibCompress(document);
  if (!packed) return false;
  QBuffer source;
  source.setData(*packed);
  source.open(QIODevice::ReadOnly);
  if (SaveEncryptedFile(&source, name, keys) != fcOk) return false;
  // Set only now, so that a failed save leaves the earlier name in place for the next save without
  // a name.
  list.LastFileName = name;
  return true;
}

bool SaveToStream(TQylDataList& list, QIODevice* stream) {
  if (!stream || !stream->isWritable()) return false;
  QDomDocument document;
  QDomElement root = document.createElement(QStringLiteral("DeviceList"));
  document.appendChild(root);
  list.DoWriteCustomListData(AddElement(root, QStringLiteral("CustomData")));
  for (int i = 0; i < list.GetDeviceCount(); ++i) {
    TMsDevice* device = list.GetDevice(i);
    if (!device) return false;
    // A type without instances still gets its Device element; only the progress events are left
    // out.
    const bool present = device->GetDeviceCount() > 0;
    if (present) list.DoLoadProgress(device, lpWritesBegin);
    const bool written = WriteData(*device, AddElement(root, QStringLiteral("Device")), true);
    // Sent before the failure return below, so that lpWritesBegin is followed by an end event when
    // writing fails too.
    if (present) list.DoLoadProgress(device, written ? lpWritesDone : lpWritesFailed);
    if (!written) return false;
  }
  // The stream is first written here, after every device has succeeded.
  return WriteDocument(document, *stream);
}

// Unlike the whole list, this raises no progress events and writes no list CustomData; the Device
// element itself is the root.
bool SaveToStream(TMsDevice& device, QIODevice* stream, bool allInstances) {
  if (!stream || !stream->isWritable()) return false;
  QDomDocument document;
  QDomElement root = document.createElement(QStringLiteral("Device"));
  document.appendChild(root);
  return WriteData(device, root, allInstances) && WriteDocument(document, *stream);
}

bool WriteData(TMsDevice& device, QDomElement deviceNode, bool allInstances) {
  if (deviceNode.isNull()) return false;
  deviceNode.setAttribute(QStringLiteral("Name"), device.Name());
  deviceNode.setAttribute(QStringLiteral("Model"), QString::number(device.Model()));
  // Tells a reader how to take the numbers that follow; WriteData for an item derives its raw mode
  // from the same StoreUserValue.
  deviceNode.setAttribute(QStringLiteral("mu"),
                          device.StoreUserValue ? QStringLiteral("user") : QStringLiteral("ecu"));
  if (!allInstances) return WriteInstanceData(device, deviceNode);
  // A device in its boot loader holds no configuration: its type is written without instances.
  if (device.HoldsBootLoaders()) return true;
  for (int i = 0; i < device.GetDeviceCount(); ++i) {
    // WriteInstanceData takes its instance from the selection, so this must come first in each
    // round.
    device.SetSelectedDevice(i);
    if (!WriteInstanceData(device, deviceNode)) return false;
  }
  return true;
}

// Adds its element before the items are written, so a failure leaves a partly filled instance
// behind. The caller must then discard the document, as both SaveToStream functions do.
bool WriteInstanceData(TMsDevice& device, QDomElement deviceNode) {
  // A bus instance that could not be selected has no record to describe.
  const TDeviceProperties* properties = device.GetDeviceInstance(device.SelectedDevice);
  if (deviceNode.isNull() || !properties) return false;
  QDomElement instance = AddElement(deviceNode, QStringLiteral("IstanzaDispositivo"));
  instance.setAttribute(QStringLiteral("ID"), QString::number(properties->SerialCode));
  device.DoWriteInstanceCustomData(AddElement(instance, QStringLiteral("CustomData")));
  AddText(instance, QStringLiteral("BigEndian"), YesNo(properties->BigEndian != 0));
  for (int i = 0; i < device.GetDataCount(); ++i) {
    TMsBaseData* item = device.GetData(i);
    // Items not defined on this instance leave no trace in the file.
    if (!item || !item->GetDefined()) continue;
    QDomElement data = AddElement(instance, QStringLiteral("Data"));
    data.setAttribute(QStringLiteral("Name"), item->Name());
    data.setAttribute(QStringLiteral("SerialCode"), QString::number(item->SerialCode()));
    // An item that WriteData passes over with true keeps its Data element, holding just Name and
    // SerialCode.
    if (!WriteData(*item, data)) return false;
  }
  return true;
}

// True means either that the values were written or that the item does not belong in the file;
// false ends the whole save.
bool WriteData(TMsBaseData& item, QDomElement dataNode) {
  if (!item.CanSaveToFile || item.Volatile) return true;
  const TMsDevice* device = item.Device();
  if (dataNode.isNull() || !device) return false;
  const TDataDescriptor* record = item.GetCurrentDescriptor();
  // An item meant for the file must have a descriptor with a buffer for the selected instance,
  // even before Defined is looked at.
  if (!record || record->Buffer.empty()) return false;
  if (!record->Defined) return true;
  // A defined item whose values have not been loaded fails the save, so that the file never
  // presents unloaded buffer contents as configuration.
  if (!record->Loaded) return false;
  // The dimensions come from the selected instance's descriptor, so the same item may be written
  // with different sizes for different instances.
  const int columns = record->DimX;
  const int rows = record->DimY;

  if (const TBaseTransformation* transformation = item.Transformation())
    AddText(dataNode, QStringLiteral("Transformation"), transformation->objectName());
  QDomElement description = AddElement(dataNode, QStringLiteral("Description"));
  AddText(description, QStringLiteral("Autodetect"), YesNo(item.AutoDetectData()));
  AddText(description, QStringLiteral("DimX"), QString::number(columns));
  AddText(description, QStringLiteral("DimY"), QString::number(rows));
  AddText(description, QStringLiteral("Signed"), YesNo(item.DataSigned));
  AddText(description, QStringLiteral("Byte"), QString::number(item.DataSize()));
  if (const TMsStructure* layout = item.StructureData()) WriteLayout(*layout, description);

  // Must be in place before WriteValues reads the first value. Its destructor turns
  // UseTransformation on again when the function ends.
  const TRawValues scope(item, !device->StoreUserValue);
  WriteValues(item, rows, columns, dataNode);
  return true;
}

}  // namespace qyl::configfile
