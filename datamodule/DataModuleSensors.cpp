// The current sensor: its row of the main unit's sensor table, the description of its type, the
// transformation its alarm and program fields convert through, and its states as texts.
#include <functional>

#include "datamodule/ItemCatalogue.h"
#include "datamodule/ItemInt.h"
#include "datamodule/SensorConversions.h"
#include "datamodule/SensorTypes.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "datamodule/TNauriDataModule.h"
#include "datamodule/layouts/DefinitionTables.h"
#include "datamodule/layouts/SensorTables.h"
#include "translator/TTranslator.h"

namespace {

// Fields in user units: the alarm's minimum and maximum; the program's reference and deltas.
constexpr int kAlarmFields[] = {SensorAlarm::kMinimum, SensorAlarm::kMaximum};
// These three fields share one transformation, so the reference and both deltas are shown in the
// same unit.
constexpr int kProgramFields[] = {SensorProgram::kReference, SensorProgram::kDeltaMin, SensorProgram::kDeltaMax};

// Sets the transformation on the structure's fields, not on single rows. An item without structure
// data, or a field the structure does not have, is passed over.
void AttachTransformation(TMsBaseData* item, std::span<const int> fields, TBaseTransformation* transformation) {
  if (!item->StructureData()) return;
  for (int field : fields) {
    if (TStructureItem* structureField = item->StructureData()->GetItem(field)) {
      structureField->SetTransformation(transformation);
    }
  }
}

}  // namespace

// Loads everything that depends on the sensor in one pass. A row outside the table returns before
// the first assignment, so the earlier sensor stays complete instead of being half replaced.
void TNauriDataModule::SelectSensor(int row) {
  TMsBaseData* sensors = FindItem(*Master, "DefinizioneSensori");
  if (row < 0 || row >= sensors->GetDetectedDimensionX()) return;
  SelectedSensor = row;
  SelectedSensorAddress = ItemInt(sensors->GetVectorField(row, SensorDefinition::kAddress));
  SelectedSensorProbe = ItemInt(sensors->GetVectorField(row, SensorDefinition::kProbe));
  SelectedSensorType = ItemInt(sensors->GetVectorField(row, SensorDefinition::kType));
  // The unit is stored in a table of its own, with one element per sensor row, and not in the
  // sensor's definition row.
  SelectedSensorUnit = ItemInt(FindItem(*Master, "UnitaMisuraSensore")->GetVectorElement(row));

  // Type and unit together pick the description, so both have to be read before this line.
  const TSensorTypeRow description = SensorTypeRow(SelectedSensorType, SelectedSensorUnit);
  // A type without a name text gets an empty name instead of a translation.
  SelectedSensorTypeName = description.typeNameText ? Translator->GetStringCP(description.typeNameText) : QByteArray();
  SelectedSensorUnitText = description.unitText;
  // The lines below use this pointer directly, so a transformation named in a sensor type row has
  // to exist in Transformations.
  SelectedSensorTransformation = Transformations.Find(QString::fromLatin1(description.transformation));
  SelectedSensorDefault = description.defaultValue;
  SelectedSensorMinimum = description.minimum;
  SelectedSensorMaximum = description.maximum;
  // The maximum delta is optional. A type that gives none leaves the member unchanged, so the
  // value from the sensor selected before remains.
  if (description.maxDelta) SelectedSensorMaxDelta = *description.maxDelta;
  SelectedSensorResolution = description.resolution;
  SelectedSensorDecimals = description.decimals;
  SelectedSensorStateCode = description.stateCode;

  // The flag is remembered, forced on for one conversion and put back, so the zero point comes out
  // in user units even while the transformation is switched off.
  const bool enabled = SelectedSensorTransformation->Enabled;
  SelectedSensorTransformation->Enabled = true;
  // A raw 0 need not read as 0 in user units, so the converted value is kept separately.
  SelectedSensorTransformation->Transform(0, &SelectedSensorZero);
  SelectedSensorTransformation->Enabled = enabled;

  // The alarm and program tables now convert these fields for every row through this sensor's
  // transformation. Reading or writing another sensor's row in user units therefore needs
  // SelectSensor for that row first.
  AttachTransformation(FindItem(*Master, "AllarmeSensore"), kAlarmFields, SelectedSensorTransformation);
  AttachTransformation(FindItem(*Master, "ProgrammiUscite"), kProgramFields, SelectedSensorTransformation);
}

// Brings the unit into the range of the current type, stores it and reloads the sensor. For type 4
// a unit of 3 is kept and 5 becomes 0; for type 0 a unit of 2 becomes 0.
void TNauriDataModule::SetSensorUnit(int unit) {
  // A negative index means that no sensor has been selected, so there is no row to write to.
  if (SelectedSensor < 0) return;
  switch (SelectedSensorType) {
    case 0: unit = unit == 0 || unit == 1 ? unit : 0; break;
    case 4:
    case 6: unit = unit >= 0 && unit <= 3 ? unit : 0; break;
    case 5:
      // Type 5 refuses a unit outside 0 to 6 and leaves the stored one alone, where the other
      // types fall back to 0.
      if (unit < 0 || unit > 6) return;
      break;
    default: unit = 0; break;
  }
  FindItem(*Master, "UnitaMisuraSensore")->SetVectorElement(SelectedSensor, unit);
  // SelectSensor reads the unit back from the table, so the write must come first. Without this
  // call the unit text, limits and transformation would still be those of the old unit.
  SelectSensor(SelectedSensor);
}

// Type 5 is left out although SetSensorUnit accepts seven values for it: there the unit helps
// choose the state texts in GetDigitalStateText.
bool TNauriDataModule::IsSensorUnitSelectable() const {
  return SelectedSensorType == 0 || SelectedSensorType == 4 || SelectedSensorType == 6;
}

bool TNauriDataModule::IsDigitalSensorSelected() const { return SelectedSensorType == 5 || SelectedSensorType == 7; }

double TNauriDataModule::GetSensorLimit(int kind) {
  const auto user = [this](double raw) {
    // Starts as the raw value, so that value is returned when no transformation has been set yet.
    double value = raw;
    if (SelectedSensorTransformation) SelectedSensorTransformation->Transform(raw, &value);
    return value;
  };
  switch (kind) {
    case qyl::datamodule::slDefault: return user(SelectedSensorDefault);
    case qyl::datamodule::slMinimum: return user(SelectedSensorMinimum);
    case qyl::datamodule::slMaximum: return user(SelectedSensorMaximum);
    case qyl::datamodule::slMaxDelta: return user(SelectedSensorMaxDelta);
    // Resolution and decimals are returned as the description gives them, without conversion,
    // unlike the four limits above.
    case qyl::datamodule::slResolution: return SelectedSensorResolution;
    case qyl::datamodule::slDecimals: return SelectedSensorDecimals;
    default: return 0;
  }
}

QByteArray TNauriDataModule::GetDigitalStateText(int state) const {
  const TDigitalStateText text = DigitalStateText(SelectedSensorType, SelectedSensorUnit, state);
  // Either part may be empty: a state can have a translated text, a literal, or the one followed
  // by the other.
  return (text.text ? Translator->GetStringCP(text.text) : QByteArray()) + text.literal;
}

// The handlers hold a plain pointer to this module, so the transformations must not convert
// through them once the module is gone.
void TNauriDataModule::BindCustomTransformations() {
  using namespace std::placeholders;
  // Both handlers are `auto` parameters because their signatures differ: to the user an int
  // becomes a double, to the device a double becomes an int.
  const auto bind = [this](TCustomTransformation* transformation, auto toUser, auto toEcu) {
    transformation->OnConvertToUser = std::bind(toUser, this, _1, _2, _3);
    transformation->OnConvertToEcu = std::bind(toEcu, this, _1, _2, _3);
  };
  bind(Transformations.TransformationDensitySemiOld, &TNauriDataModule::TransformationDensitySemiOldConvertToUser,
       &TNauriDataModule::TransformationDensitySemiOldConvertToEcu);
  bind(Transformations.TransformationPsu, &TNauriDataModule::TransformationPsuConvertToUser,
       &TNauriDataModule::TransformationPsuConvertToEcu);
  bind(Transformations.TransformationRedox, &TNauriDataModule::TransformationRedoxConvertToUser,
       &TNauriDataModule::TransformationRedoxConvertToEcu);
}

// This handler and the five after it pass the value to a conversion function and read no member,
// so their results do not depend on which sensor is selected.
void TNauriDataModule::TransformationDensitySemiOldConvertToUser(TCustomTransformation*, int ecuValue,
                                                                 double& convertedValue) {
  convertedValue = DensitySemiOldToUser(ecuValue);
}

void TNauriDataModule::TransformationDensitySemiOldConvertToEcu(TCustomTransformation*, double userValue,
                                                                int& convertedValue) {
  convertedValue = DensitySemiOldToDevice(userValue);
}

void TNauriDataModule::TransformationPsuConvertToUser(TCustomTransformation*, int ecuValue, double& convertedValue) {
  convertedValue = PsuToUser(ecuValue);
}

void TNauriDataModule::TransformationPsuConvertToEcu(TCustomTransformation*, double userValue, int& convertedValue) {
  convertedValue = PsuToDevice(userValue);
}

void TNauriDataModule::TransformationRedoxConvertToUser(TCustomTransformation*, int ecuValue, double& convertedValue) {
  convertedValue = RedoxToUser(ecuValue);
}

void TNauriDataModule::TransformationRedoxConvertToEcu(TCustomTransformation*, double userValue, int& convertedValue) {
  convertedValue = RedoxToDevice(userValue);
}
