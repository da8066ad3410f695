// What a configuration file keeps beside the items: the list's stamp and, per instance, the row
// of the device in the main unit's tables, its address, its size and its names, so that a load
// can put the file's data back onto devices at other rows or addresses.
#include <QDomDocument>
#include <QDomElement>

#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "datamodule/CustomDataNumbers.h"
#include "datamodule/DataModuleTexts.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/EthernetTables.h"
#include "datamodule/layouts/MainUnitTables.h"
#include "prompt/PromptService.h"
#include "translator/TTranslator.h"

using qyl::datamodule::ChildNumber;
using qyl::datamodule::AttributeNumber;

namespace {

// Goes into the Version attribute. Loading tests whether the attribute is there, not its value.
constexpr int kCustomDataVersion = 2;
// Mail texts in the order of the Mail element's children.
struct MailChild {
  const char* name;
  int field;
};
// Saving and loading both walk this table, so a changed element name leaves the matching text of
// existing files unread, and a text missing here is neither saved nor loaded.
constexpr MailChild kMailChildren[] = {
    {"Sender", MailText::kSender},       {"SubjStartAlarm", MailText::kStartSubject},
    {"SubjEndAlarm", MailText::kEndSubject}, {"TextStartAlarm", MailText::kStartText},
    {"TextEndAlarm", MailText::kEndText},   {"Recipients", MailText::kRecipients},
    {"UserName", MailText::kUserName},     {"Password", MailText::kPassword},
    {"SubjPeriodic", MailText::kPeriodicSubject}};

// A QDomNode is a handle on shared data, so appending to the copy passed by value changes the
// caller's document, and the returned child can still be given attributes or children.
QDomElement Append(QDomNode parent, const QString& name, const QString& text) {
  QDomDocument document = parent.ownerDocument();
  QDomElement child = document.createElement(name);
  child.appendChild(document.createTextNode(text));
  parent.appendChild(child);
  return child;
}

QDomElement Append(QDomNode parent, const QString& name, int number) {
  return Append(parent, name, QString::number(number));
}

int Field(TMsBaseData* table, int row, int field) { return ItemInt(table->GetVectorField(row, field)); }

// The first row of a table whose field holds the address; -1 when none does.
int FirstRowAt(TMsBaseData* table, int field, int address) {
  for (int row = 0; row < table->GetDetectedDimensionX(); ++row)
    if (Field(table, row, field) == address) return row;
  return -1;
}

}  // namespace

// ---- the list's stamp ----

void TNauriDataModule::QylDataListWriteCustomListData(TQylDataList*, const QDomNode& customNode) {
  QDomElement custom = customNode.toElement();
  custom.setAttribute(QStringLiteral("Client"), kProductClient);
  custom.setAttribute(QStringLiteral("Version"), kCustomDataVersion);
}

void TNauriDataModule::QylDataListReadCustomListData(TQylDataList*, const QDomNode& customNode, bool& abort) {
  abort = false;
  if (customNode.isNull()) return;
  const qyl::datamodule::TChildNumber client = AttributeNumber(customNode, QStringLiteral("Client"));
  // A missing or damaged Client attribute has no value and therefore compares unequal, which
  // refuses the file like one of another client.
  abort = client.value != kProductClient;
  if (abort || customNode.toElement().hasAttribute(QStringLiteral("Version"))) return;
  // Reached when the client matches but no version is given: the user decides, and any answer but
  // Yes stops the load.
  abort = qyl::Prompt().Ask(qyl::PromptIcon::Question, Translator->GetString(txNoCustomDataVersion),
                            Translator->GetString(txLoadCaption), qyl::pbYes | qyl::pbNo) != qyl::pbYes;
}

// ---- per instance ----

// The element names of the device at the address, in table order.
void TNauriDataModule::WriteElementNames(const QDomNode& parent, int address) {
  TMsBaseData* names = FindItem(*Master, "NomiDispositivi");
  QDomElement list = Append(parent, QStringLiteral("Names"), QString());
  for (int row = 0; row < names->GetDetectedDimensionX(); ++row) {
    // An address can stand in several rows, one per element, so the scan goes through the whole
    // table, and the Element attribute records which element each name belongs to.
    if (Field(names, row, DeviceName::kAddress) != address) continue;
    QDomElement name = Append(list, QStringLiteral("Name"), names->GetStringInStruct(DeviceName::kName, row, 0));
    name.setAttribute(QStringLiteral("Element"), Field(names, row, DeviceName::kElement));
  }
}

// Row, address, size and names of a power unit or pump module at its row of the definition table.
void TNauriDataModule::WriteModuleCustomData(const QDomNode& customNode, int address, int row, const QString& sizeName,
                                             int size) {
  if (row < 0) return;
  Append(customNode, QStringLiteral("Index"), row);
  Append(customNode, QStringLiteral("Address"), address);
  Append(customNode, sizeName, size);
  WriteElementNames(customNode, address);
}

void TNauriDataModule::CiabattaWriteCustomDeviceData(TMsDevice* sender, int, const QDomNode& customNode) {
  const int address = sender->GetSelectedAddress();
  const int rows = FindItem(*Master, "DefinizioneCiabatte")->GetDetectedDimensionX();
  for (int row = 0; row < rows; ++row) {
    if (ItemInt(GetPowerUnitDefinition(row, 0)) != address) continue;
    WriteModuleCustomData(customNode, address, row, QStringLiteral("Uscite"),
                          ItemInt(GetPowerUnitDefinition(row, 1)));
    // Stopping at the first match keeps a second Index from being added to the same node, whose
    // loader reads the first one.
    return;
  }
}

void TNauriDataModule::PompaWriteCustomDeviceData(TMsDevice* sender, int, const QDomNode& customNode) {
  const int address = sender->GetSelectedAddress();
  TMsBaseData* table = FindItem(*Master, "DefinizionePompe");
  const int row = FirstRowAt(table, ModuleDefinition::kAddress, address);
  if (row >= 0)
    WriteModuleCustomData(customNode, address, row, QStringLiteral("Pumps"),
                          Field(table, row, ModuleDefinition::kCount));
}

void TNauriDataModule::SensoreWriteCustomDeviceData(TMsDevice* sender, int, const QDomNode& customNode) {
  const int address = sender->GetSelectedAddress();
  TMsBaseData* table = FindItem(*Master, "DefinizioneSensori");
  // A sensor may have several probes, each with its own row, so unlike the power units this loop
  // does not stop at the first match. Rows 2 and 5 with the same address give two Probe elements,
  // with Index 2 and Index 5.
  for (int row = 0; row < table->GetDetectedDimensionX(); ++row) {
    if (Field(table, row, SensorDefinition::kAddress) != address) continue;
    QDomElement probe = Append(customNode, QStringLiteral("Probe"), QString());
    const int index = Field(table, row, SensorDefinition::kProbe);
    Append(probe, QStringLiteral("Index"), row);
    Append(probe, QStringLiteral("Address"), address);
    Append(probe, QStringLiteral("Type"), Field(table, row, SensorDefinition::kType));
    Append(probe, QStringLiteral("ProbeIndex"), index);
    Append(probe, QStringLiteral("Name"), FirstElementName(address, index));
  }
}

void TNauriDataModule::ModuloEthernetWriteCustomDeviceData(TMsDevice* sender, int, const QDomNode& customNode) {
  const int address = sender->GetSelectedAddress();
  // Row 0 of the definition table is the one row consulted for an Ethernet module, so a module at
  // another address saves nothing here and Index is a constant 0.
  if (Field(FindItem(*Master, "DefinizioneModuloEthernet"), 0, ModuleDefinition::kAddress) != address) return;
  Append(customNode, QStringLiteral("Index"), 0);
  Append(customNode, QStringLiteral("Address"), address);
  Append(customNode, QStringLiteral("Name"), GetElementName(address, 0));
  QDomElement mail = Append(customNode, QStringLiteral("Mail"), QString());
  for (const MailChild& child : kMailChildren) Append(mail, QLatin1String(child.name), MailTexts[child.field]);
}

void TNauriDataModule::ModuloSMSWriteCustomDeviceData(TMsDevice*, int, const QDomNode& customNode) {
  TMsBaseData* pointers = FindItem(*ModuloSMS, "PuntatoriStringhe");
  // Saving does not load the pointers at this point: unless they were loaded before, both elements
  // are left out.
  if (!pointers->GetLoaded()) return;
  const int count = pointers->GetDetectedDimensionX();
  QString data;
  // The pointers become one unbroken string of upper-case hexadecimal, padded to two digits each:
  // 10, 255 and 3 give 0AFF03. The count saved beside it tells how many there are.
  for (int i = 0; i < count; ++i)
    data += QStringLiteral("%1").arg(ItemInt(pointers->GetVectorElement(i)), 2, 16, QLatin1Char('0')).toUpper();
  Append(customNode, QStringLiteral("StringPointerCount"), count);
  Append(customNode, QStringLiteral("StringPointerData"), data);
}

// The name of the first NomiDispositivi row of the element; empty when none.
QString TNauriDataModule::FirstElementName(int address, int element) {
  TMsBaseData* names = FindItem(*Master, "NomiDispositivi");
  for (int row = 0; row < names->GetDetectedDimensionX(); ++row)
    if (Field(names, row, DeviceName::kAddress) == address && Field(names, row, DeviceName::kElement) == element)
      return names->GetStringInStruct(DeviceName::kName, row, 0);
  return {};
}

// ---- readers, raised once the whole file was read and checked ----

// Makes row `fileRow` the one that describes the connected module at the address, and gives its
// elements the file's names. Without a row in the file nothing moves.
void TNauriDataModule::ReadModuleCustomData(TMsBaseData* table, int addressField, int address,
                                            const QDomNode& customNode) {
  // A missing, damaged or out-of-range index ends here, before the definition table or the names
  // are touched.
  const qyl::datamodule::TChildNumber fileRow = ChildNumber(customNode, QStringLiteral("Index"));
  if (!fileRow.IsRowOf(table->GetDetectedDimensionX())) return;
  // The scan goes on after a swap. A module moved from row 1 to row 4 is met again there, where
  // SwapRows returns at once and the same names are set once more.
  for (int row = 0; row < table->GetDetectedDimensionX(); ++row) {
    if (Field(table, row, addressField) != address) continue;
    // If the module stands in row 4 and the file says 1, the two rows change places, so the module
    // that row 1 described moves to row 4 instead of being lost.
    SwapRows(table, *fileRow.value, row);
    // Names go to the address the module has now, not to the Address saved in the file, so they
    // follow a module whose address changed.
    ReadElementNames(customNode, address);
  }
}

void TNauriDataModule::ReadElementNames(const QDomNode& customNode, int address) {
  const QDomElement names = customNode.firstChildElement(QStringLiteral("Names"));
  for (QDomElement name = names.firstChildElement(QStringLiteral("Name")); !name.isNull();
       name = name.nextSiblingElement(QStringLiteral("Name"))) {
    const qyl::datamodule::TChildNumber element = AttributeNumber(name, QStringLiteral("Element"));
    // A name without a readable Element number has no element to go to and is skipped.
    if (element.value) SetElementName(address, *element.value, name.text());
  }
}

void TNauriDataModule::SwapRows(TMsBaseData* table, int first, int second) {
  if (first == second) return;
  for (int field = 0; field < table->StructureData()->Count(); ++field) {
    // Both values are read before either is written, otherwise the first write would overwrite
    // what the second row needs.
    const double a = table->GetVectorField(first, field);
    const double b = table->GetVectorField(second, field);
    table->SetVectorField(first, field, b);
    table->SetVectorField(second, field, a);
  }
}

void TNauriDataModule::CiabattaReadCustomDeviceData(TMsDevice* sender, int instance, const QDomNode& customNode) {
  // The address is that of the selected device, so the instance has to be selected first; the
  // writers above rely on the sender's current selection.
  sender->SetSelectedDevice(instance);
  ReadModuleCustomData(FindItem(*Master, "DefinizioneCiabatte"), PowerUnitAddressField, sender->GetSelectedAddress(),
                       customNode);
}

void TNauriDataModule::PompaReadCustomDeviceData(TMsDevice* sender, int instance, const QDomNode& customNode) {
  sender->SetSelectedDevice(instance);
  ReadModuleCustomData(FindItem(*Master, "DefinizionePompe"), ModuleDefinition::kAddress, sender->GetSelectedAddress(),
                       customNode);
}

void TNauriDataModule::ModuloEthernetReadCustomDeviceData(TMsDevice* sender, int instance, const QDomNode& customNode) {
  sender->SetSelectedDevice(instance);
  const QDomElement name = customNode.firstChildElement(QStringLiteral("Name"));
  // A present but empty Name element sets an empty name; a missing one leaves the current name
  // alone.
  if (!name.isNull()) SetElementName(sender->GetSelectedAddress(), 0, name.text());
  const QDomElement mail = customNode.firstChildElement(QStringLiteral("Mail"));
  // A file without mail data leaves the module's texts as they are.
  if (mail.isNull()) return;
  // All texts are emptied before the first new one is written, so nothing old stands beside new
  // text, and a child the file lacks ends up empty.
  for (const MailChild& child : kMailChildren) WriteMailText(child.field, QString());
  for (const MailChild& child : kMailChildren) {
    const QDomElement text = mail.firstChildElement(QLatin1String(child.name));
    if (!text.isNull()) WriteMailText(child.field, text.text());
  }
}
