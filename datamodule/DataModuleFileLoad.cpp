// Loading a configuration file into the connected system: the progress window, the checks of the
// numbers and of the composition, the two layouts of DefinizioneCiabatte, the tables an older
// file lacks and the sampling periods the probes take afterwards.
#include <QDomElement>
#include <QFileInfo>

#include "configfile/ConfigFileReader.h"
#include "connection/BusWork.h"
#include "data/ParseFloat.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "datamodule/CustomDataNumbers.h"
#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/LoadProgressView.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/XYTables.h"

using qyl::datamodule::AttributeNumber;
using qyl::datamodule::ChildNumber;
using qyl::datamodule::TChildNumber;

namespace {

// Runs a load from start to end: LoadConfigurationFile takes two scope guards, hands the file to
// LoadFromFile and, on success, passes the sampling periods on to the probes. The handlers bound
// in BindFileEvents do the work in between, checking custom data, comparing the file's devices
// with the detected ones, rearranging tables and filling absent ones. They answer through
// reference parameters: loAbort refuses the data, loSkip reports that the handler has dealt with
// it, and same carries the result of a comparison. Table sizes come from the detected dimensions,
// so loops follow the connected system and not the file.
constexpr int kMaxOutputs = 16;
constexpr int kSensorTypeCount = 8;
// These two are field counts, compared with the Count of the table's structure.
constexpr int kTwoFieldLayout = 2;
constexpr int kThreeFieldLayout = 3;
constexpr int kFreeRow = 255;
constexpr int kFreeWord = 0xFFFF;  // a free 16-bit entry, or no repetition

// Every child of the node with that name.
QList<QDomElement> Children(const QDomNode& node, const QString& name) {
  // Only direct children are collected. A null node gives an empty list, so callers can chain
  // firstChildElement without testing each step.
  QList<QDomElement> children;
  for (QDomElement child = node.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name))
    children.append(child);
  return children;
}

// While a file loads, the current sensor's values go unconverted and nothing may write the clock's
// device; both come back, with the progress window closed, however the load ends.
class TLoadSettings {
 public:
  explicit TLoadSettings(TNauriDataModule& module)
      : module_(module),
        transformation_(module.SelectedSensorTransformation),
        timerDevice_(FindItem(*module.Master, "DispositivoTimer")),
        transformationEnabled_(transformation_->Enabled),
        timerReadOnly_(timerDevice_->ReadOnly) {
    // The previous values were saved in the initializer list, before these lines overwrite them.
    transformation_->Enabled = false;
    timerDevice_->ReadOnly = true;
  }
  ~TLoadSettings() {
    // Restores the saved values instead of fixed ones, so a transformation that was already
    // disabled stays disabled.
    timerDevice_->ReadOnly = timerReadOnly_;
    transformation_->Enabled = transformationEnabled_;
    module_.CloseLoadProgress();
  }
  // A copy would restore the settings a second time, and possibly too early.
  TLoadSettings(const TLoadSettings&) = delete;
  TLoadSettings& operator=(const TLoadSettings&) = delete;

 private:
  TNauriDataModule& module_;
  // Members are initialized in declaration order, so both pointers must stay above the two saved
  // flags, which are read through them.
  TBaseTransformation* transformation_;
  TMsBaseData* timerDevice_;
  bool transformationEnabled_;
  bool timerReadOnly_;
};

}  // namespace

// Returns true only if the file was loaded and communication was not aborted, either during the
// load or while the periods were written.
bool TNauriDataModule::LoadConfigurationFile(const QString& fileName) {
  if (!QFileInfo::exists(fileName) || !CanStartFileOperation()) return false;
  // Declared before settings and therefore destroyed after it: the device settings are back and
  // the window is closed before the operation flag is cleared.
  const TFileOperation running(*this);
  OpenLoadProgress(kLoadProgressLoad);
  qyl::connection::ProcessBusWorkEvents();
  const TLoadSettings settings(*this);
  const bool result = qyl::configfile::LoadFromFile(*QylDataList, fileName) && !CommunicationAborted;
  if (result) ApplySamplingPeriods();
  // The abort flag is read again because ApplySamplingPeriods can itself write to the devices.
  return result && !CommunicationAborted;
}

// ---- progress ----

void TNauriDataModule::QylDataListLoadProgress(TMsDevice* device, TLoadProgress progress) {
  // Zero stands for a device without a row in the window, such as DimmerLuce; its progress is
  // ignored.
  const int row = device == Master           ? kRowController
                  : device == Ciabatta       ? kRowPowerUnits
                  : device == Sensore        ? kRowSensors
                  : device == Pompa          ? kRowPumps
                  : device == ModuloEthernet ? kRowEthernet
                  : device == ModuloSMS      ? kRowSms
                                             : 0;
  if (!FormCaricaDati || row == 0) return;
  // The beginning of the writes selects the row, and any other progress value closes it with 1 for
  // done or 0 for everything else.
  if (progress == lpWritesBegin)
    FormCaricaDati->SetLoadStep(static_cast<uint8_t>(row));
  else
    FormCaricaDati->SetLoadStepResult(progress == lpWritesDone ? 1 : 0);
}

// ---- the numbers of an instance's custom data ----

// A damaged number, or a row outside its table, stops the load before anything is written.
void TNauriDataModule::CiabattaBeforeReadDeviceData(TMsDevice* sender, int, const QDomNode& instanceNode,
                                                   TLoadOperation& operation) {
  // A sound instance leaves operation as the caller set it.
  if (!IsCustomDataSound(sender, instanceNode.firstChildElement(QStringLiteral("CustomData"))))
    operation = loAbort;
}

bool TNauriDataModule::IsCustomDataSound(TMsDevice* device, const QDomNode& customNode) {
  if (device == Ciabatta || device == Pompa) {
    const char* table = device == Ciabatta ? "DefinizioneCiabatte" : "DefinizionePompe";
    const TChildNumber row = ChildNumber(customNode, QStringLiteral("Index"));
    const TChildNumber size = ChildNumber(customNode, device == Ciabatta ? QStringLiteral("Uscite") : QStringLiteral("Pumps"));
    // The size only has to be readable, whereas a row, if given, must also exist in the detected
    // table. With 4 detected rows, index 3 passes and index 4 is refused. An absent row is
    // accepted.
    if (size.Damaged() || (row.present && !row.IsRowOf(FindItem(*Master, table)->GetDetectedDimensionX()))) return false;
    for (const QDomElement& name : Children(customNode.firstChildElement(QStringLiteral("Names")), QStringLiteral("Name")))
      if (AttributeNumber(name, QStringLiteral("Element")).Damaged()) return false;
    return true;
  }
  if (device == Sensore) {
    const int rows = FindItem(*Master, "DefinizioneSensori")->GetDetectedDimensionX();
    // One instance can hold several probes, and a single bad one rejects the whole instance.
    for (const QDomElement& probe : Children(customNode, QStringLiteral("Probe"))) {
      const TChildNumber row = ChildNumber(probe, QStringLiteral("Index"));
      if ((row.present && !row.IsRowOf(rows)) || ChildNumber(probe, QStringLiteral("Type")).Damaged() ||
          ChildNumber(probe, QStringLiteral("ProbeIndex")).Damaged())
        return false;
    }
  }
  return true;
}

// ---- composition ----

void TNauriDataModule::CiabattaCheckDeviceComposition(TMsDevice*, const QDomNode& node, bool& same) {
  // Counts the units by number of outputs, with that number as the index, so neither order nor
  // address matters. A file with units of 8, 4 and 8 outputs gives file[4] = 1 and file[8] = 2,
  // which equals a system with 4, 8 and 8. The extra slot makes 16 a valid index.
  std::array<int, kMaxOutputs + 1> file{}, system{};
  for (const QDomElement& instance : Children(node, QStringLiteral("IstanzaDispositivo"))) {
    const TChildNumber outputs =
        ChildNumber(instance.firstChildElement(QStringLiteral("CustomData")), QStringLiteral("Uscite"));
    // An instance whose output count is missing or out of range is left out of the comparison.
    if (outputs.IsRowOf(kMaxOutputs + 1)) ++file[*outputs.value];
  }
  const int rows = FindItem(*Master, "DefinizioneCiabatte")->GetDetectedDimensionX();
  const int slaves = FindItem(*Master, "IdentificativiSlave")->GetDetectedDimensionX();
  for (int row = 0; row < rows; ++row) {
    // The selection must come first, because SelectedPowerUnitAddress below refers to the selected
    // unit.
    SelectPowerUnit(row);
    const int outputs = ItemInt(GetPowerUnitDefinition(row, 1));
    // Rows whose address is not below the slave count are not counted as present units.
    if (SelectedPowerUnitAddress < slaves && outputs <= kMaxOutputs) ++system[outputs];
  }
  same = file == system;
}

void TNauriDataModule::SensoreCheckDeviceComposition(TMsDevice*, const QDomNode& node, bool& same) {
  // Same comparison as for the power units, but counted per probe type over all instances.
  std::array<int, kSensorTypeCount> file{}, system{};
  for (const QDomElement& instance : Children(node, QStringLiteral("IstanzaDispositivo")))
    for (const QDomElement& probe : Children(instance.firstChildElement(QStringLiteral("CustomData")), QStringLiteral("Probe"))) {
      const TChildNumber type = ChildNumber(probe, QStringLiteral("Type"));
      if (type.IsRowOf(kSensorTypeCount)) ++file[*type.value];
    }
  TMsBaseData* sensors = FindItem(*Master, "DefinizioneSensori");
  const int slaves = FindItem(*Master, "IdentificativiSlave")->GetDetectedDimensionX();
  for (int row = 0; row < sensors->GetDetectedDimensionX(); ++row) {
    const int type = ItemInt(sensors->GetVectorField(row, SensorDefinition::kType));
    // The address test drops rows without a matching slave, and the type tests keep the index
    // within the array.
    if (ItemInt(sensors->GetVectorField(row, SensorDefinition::kAddress)) < slaves && type >= 0 &&
        type < kSensorTypeCount)
      ++system[type];
  }
  same = file == system;
}

// ---- the two layouts of DefinizioneCiabatte ----

void TNauriDataModule::AdaptPowerUnitDefinitionLayout() {
  TMsBaseData* table = FindItem(*Master, "DefinizioneCiabatte");
  TMsStructure* layout = table->StructureData();
  // With one-byte fields, the number of fields equals the data size when the layout already fits,
  // and nothing is changed.
  if (layout->Count() == table->DataSize()) return;
  // Two fields that do not fit the data get a one-byte filler at the end, and outputs come before
  // the address. In the three-field case the last field goes and the address comes first. The two
  // field indexes must change together with the structure, as they tell where each value lies.
  if (layout->Count() == kTwoFieldLayout) {
    TStructureItem* dummy = layout->Add();
    dummy->SetItemName(QStringLiteral("Dummy"));
    dummy->SetDataType(dtOneByte);
    PowerUnitAddressField = 1;
    PowerUnitOutputsField = 0;
  } else if (layout->Count() == kThreeFieldLayout) {
    layout->Delete(2);
    PowerUnitAddressField = 0;
    PowerUnitOutputsField = 1;
  }
}

void TNauriDataModule::DefinizioneCiabatteCustomUploadData(TMsBaseData*, TLoadOperation&) {
  AdaptPowerUnitDefinitionLayout();
}

void TNauriDataModule::DefinizioneCiabatteCustomDownloadData(TMsBaseData* sender, TLoadOperation& operation) {
  // Must be read before RealignMemory and the layout change, since the comparison below depends on
  // the old size.
  const int size = sender->DataSize();
  sender->RealignMemory(true);
  AdaptPowerUnitDefinitionLayout();
  if (sender->DataSize() == size) return;
  // The two layouts hold address and outputs in opposite order, so fields 0 and 1 of each row are
  // exchanged: (3, 8) becomes (8, 3). The first value is kept aside because the next line
  // overwrites it.
  for (int row = 0; row < sender->GetDetectedDimensionX(); ++row) {
    const double first = sender->GetVectorField(row, 0);
    sender->SetVectorField(row, 0, sender->GetVectorField(row, 1));
    sender->SetVectorField(row, 1, first);
  }
  operation = loSkip;
}

// ---- tables an older file lacks ----

// Every detected element, or the listed fields of every detected row, takes the value.
void TNauriDataModule::FillMissingTable(TMsBaseData* item, std::initializer_list<std::pair<int, int>> fields) {
  // An item that is not defined is left untouched.
  if (!item->GetDefined()) return;
  for (int row = 0; row < item->GetDetectedDimensionX(); ++row) {
    // An empty list means a table of plain elements without fields; the loop over the fields then
    // does nothing.
    if (fields.size() == 0) item->SetVectorElement(row, kFreeWord);
    for (const auto& [field, value] : fields) item->SetVectorField(row, field, value);
  }
}

void TNauriDataModule::TempoProgrammiComplessiMissingFileData(TMsBaseData* data) { FillMissingTable(data, {}); }

void TNauriDataModule::RelazioniProgrammiComplessiMissingFileData(TMsBaseData* data) {
  // Only the listed fields are written; other fields of the row keep their values.
  FillMissingTable(data, {{XYCondition::kProgram, kFreeRow}, {XYCondition::kSensor, kFreeRow}});
}

void TNauriDataModule::UsciteProgrammiComplessiMissingFileData(TMsBaseData* data) {
  FillMissingTable(data, {{XYOutput::kProgram, kFreeRow}, {XYOutput::kPowerUnit, kFreeRow}, {XYOutput::kState, kFreeRow}});
}

void TNauriDataModule::PompeProgrammiComplessiMissingFileData(TMsBaseData* data) {
  // The three references are marked free with 255, the amount is 0, and the interval takes the
  // 16-bit marker 65535, meaning no repetition.
  FillMissingTable(data, {{XYDose::kProgram, kFreeRow},
                          {XYDose::kModule, kFreeRow},
                          {XYDose::kPump, kFreeRow},
                          {XYDose::kMillilitres, 0},
                          {XYDose::kInterval, kFreeWord}});
}

// ---- manual output states stored with other dimensions ----

void TNauriDataModule::UsciteManualeLoadChangedDataProperties(TMsBaseData* sender, const QDomNode& node,
                                                              TLoadOperation& operation) {
  const QDomElement value = node.firstChildElement(QStringLiteral("Value"));
  if (value.isNull()) {
    operation = loAbort;
    return;
  }
  const int rows = sender->GetDetectedDimensionY();
  const int columns = sender->GetDetectedDimensionX();
  // Clearing everything first leaves 0 in cells the file does not supply. A stored 2 by 3 matrix
  // loaded into 3 by 4 fills six cells and leaves the other six at 0; a larger one is cut at the
  // detected size.
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) sender->SetMatrixElement(row, column, 0);
  int row = 0;
  for (QDomElement line = value.firstChildElement(); !line.isNull() && row < rows; line = line.nextSiblingElement(), ++row) {
    int column = 0;
    for (QDomElement cell = line.firstChildElement(); !cell.isNull() && column < columns;
         cell = cell.nextSiblingElement(), ++column) {
      double number = 0;
      // Text that is not a number leaves its cell at 0, and the column still advances, so later
      // cells keep their place.
      if (ParseFloatAnySeparator(cell.text(), &number)) sender->SetMatrixElement(row, column, number);
    }
  }
  operation = loSkip;
}

// ---- sampling periods ----

void TNauriDataModule::ApplySamplingPeriods() {
  if (!IsConnected()) return;
  TMsBaseData* periods = FindItem(*Master, "OreCampionamento");
  TMsBaseData* sensors = FindItem(*Master, "DefinizioneSensori");
  TMsBaseData* probeTimes = FindItem(*Sensore, "TempoCampionamento");
  const int slaves = FindItem(*Master, "IdentificativiSlave")->GetDetectedDimensionX();
  // The type serves both as the index into the periods and as the value matched against each
  // sensor row.
  for (int type = 0; type < periods->GetDetectedDimensionX(); ++type) {
    if (type == 5 || type == 7) continue;  // these probes keep their own periods
    const int period = ItemInt(periods->GetVectorElement(type));
    for (int row = 0; row < sensors->GetDetectedDimensionX(); ++row) {
      const int address = ItemInt(sensors->GetVectorField(row, SensorDefinition::kAddress));
      const int probe = ItemInt(sensors->GetVectorField(row, SensorDefinition::kProbe));
      // The order matters: SelectIfValidAddress makes the addressed instance current, and the
      // probe times are read and written on that instance. It is reached only for rows of this
      // type with an address below the slave count, and the probe's upper bound is tested after
      // the selection.
      if (ItemInt(sensors->GetVectorField(row, SensorDefinition::kType)) != type || address >= slaves ||
          !Sensore->SelectIfValidAddress(address) || probe < 0 || probe >= probeTimes->GetDetectedDimensionX())
        continue;
      // Writes only a period that differs, which spares needless writes: with a period of 4, a
      // probe at 6 is changed and one at 4 is left alone.
      if (ItemInt(probeTimes->GetVectorElement(probe)) != period) probeTimes->SetVectorElement(probe, period);
    }
  }
}
