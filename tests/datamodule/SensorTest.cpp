// The current sensor: the sensor-type table, the unit settings a type allows, the limits in user
// units, the fields that convert through its transformation, and the digital states as texts.
#include "datamodule/ItemCatalogue.h"
#include "datamodule/SensorTypes.h"
#include "tests/datamodule/SimSystemFixture.h"
#include "data/TMsBaseData.h"

namespace {

// Looks up a row by type and unit together. Types 4 and 6 share name texts 83 and 573 for units 0
// and 1 and are told apart by their state codes, 100 against 103. Types 8 and 255 expect the same
// neutral row, untransformed and running from 0 to 1.
TEST(SensorTypes, TheThirteenRows) {
  const struct {
    int type;
    int unit;
    int name;
    // The degree texts below are split after the escape because F and C are hex digits and would
    // otherwise be read as part of it.
    QByteArray unitText;
    const char* transformation;
    // These are raw values, as they stand before the transformation: the temperature default of
    // 250 becomes 25.0 in Celsius.
    double defaultValue, minimum, maximum;
    // Empty where a type brings no largest delta of its own; the selection test below relies on
    // this for type 2.
    std::optional<float> maxDelta;
    double resolution;
    int decimals;
    int stateCode;
  } rows[] = {
      {0, 1, 75, "\xB0" "F", "TransformationFahrenheit", 250, 150, 350, 255, 0.2, 1, 90},
      {0, 3, 75, "\xB0" "C", "TransformationCelsius", 250, 150, 350, 255, 0.1, 1, 90},
      {1, 2, 79, "pH", "TransformationPh", 700, 0, 1400, 255, 0.05, 2, 80},
      {2, 0, 0, "mm", "TransformationIdentity", 0, 0, 2000, std::nullopt, 1, 0, 110},
      {3, 0, 81, "mV", "TransformationRedox", 500, -600, 600, 250, 10, 0, 70},
      {4, 0, 83, "\xB5s/cm", "TransformationConducibility", 90, 0, 10000, 255, 1, 0, 100},
      {6, 0, 83, "ms/cm", "TransformationConducibilityMs", 5200, 0, 10000, 255, 0.01, 2, 103},
      {4, 1, 573, "psu", "TransformationPsu", 5200, 0, 10000, 255, 0.06, 2, 100},
      {6, 1, 573, "psu", "TransformationPsu", 5200, 0, 10000, 255, 0.06, 2, 103},
      {6, 2, 574, "", "TransformationGravity", 5200, 0, 10000, 7, 0.0001, 4, 103},
      {4, 3, 85, "g/l", "TransformationDensity", 5200, 0, 10000, 7, 0.1, 1, 100},
      {5, 4, 77, "", "TransformationIdentity", 0, 0, 1, std::nullopt, 1, 0, 110},
      {7, 0, 712, "", "TransformationIdentity", 0, 0, 1, std::nullopt, 1, 0, 123},
      {8, 0, 0, "", "TransformationIdentity", 0, 0, 1, 1, 1, 0, 0},
      {255, 9, 0, "", "TransformationIdentity", 0, 0, 1, 1, 1, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.type) + "/" + std::to_string(r.unit));
    const TSensorTypeRow row = SensorTypeRow(r.type, r.unit);
    EXPECT_EQ(row.typeNameText, r.name);
    EXPECT_EQ(row.unitText, r.unitText);
    EXPECT_STREQ(row.transformation, r.transformation);
    EXPECT_EQ(row.defaultValue, r.defaultValue);
    EXPECT_EQ(row.minimum, r.minimum);
    EXPECT_EQ(row.maximum, r.maximum);
    EXPECT_EQ(row.maxDelta, r.maxDelta);
    EXPECT_EQ(row.resolution, r.resolution);
    EXPECT_EQ(row.decimals, r.decimals);
    EXPECT_EQ(row.stateCode, r.stateCode);
  }
}

TEST(SensorTypes, DigitalStates) {
  const struct {
    // A state shows as a numbered text, a literal or both, and text 0 stands for no numbered text.
    // For type 5 the unit picks the text; unit 0 adds the state number, so state 3 gives 575 and
    // "3". Units 7 and -1 have no text and show the state plus one, so 4 becomes "5".
    int type, unit, state, text;
    QByteArray literal;
  } cases[] = {
      {7, 0, 1, 714, ""}, {7, 3, 2, 715, ""}, {7, 0, 3, 0, "bo?"},  {5, 0, 3, 575, "3"},
      {5, 2, 4, 576, ""}, {5, 1, 2, 578, ""}, {5, 6, 3, 576, ""},   {5, 4, 1, 577, ""},
      {5, 7, 4, 0, "5"},  {5, -1, 0, 0, "1"}, {1, 0, 1, 0, ""},
  };
  for (const auto& c : cases) {
    const TDigitalStateText text = DigitalStateText(c.type, c.unit, c.state);
    EXPECT_EQ(text.text, c.text) << c.type << "/" << c.unit << "/" << c.state;
    EXPECT_EQ(text.literal, c.literal) << c.type << "/" << c.unit << "/" << c.state;
  }
}

// Rows of the default installation: 0 temperature, 1 pH, 2 level, 3 redox, all on the sensor
// module at address 3.
TEST_F(SimSystemTest, SelectingASensorDescribesItAndConvertsItsFields) {
  Start();
  ASSERT_TRUE(module->Connect(3));
  module->SelectSensor(3);
  EXPECT_EQ(module->SelectedSensorType, 3);
  EXPECT_EQ(module->SelectedSensorAddress, kSensors);
  EXPECT_EQ(module->SelectedSensorProbe, 3);
  EXPECT_EQ(module->SelectedSensorTypeName, module->Translator->GetStringCP(81));
  // The argument picks the limit: 0 is the default, 1 the minimum, 2 the maximum, 3 the resolution
  // and 4 the decimals.
  EXPECT_EQ(module->GetSensorLimit(2), 600);
  EXPECT_EQ(module->GetSensorLimit(1), -600);
  module->SelectSensor(2);  // a level sensor keeps the largest delta of the one before
  EXPECT_EQ(module->SelectedSensorMaxDelta, 250);
  // Type 2 has name text 0 in the sensor-type table, which must give an empty name.
  EXPECT_TRUE(module->SelectedSensorTypeName.isEmpty());

  module->SelectSensor(0);
  EXPECT_EQ(module->SelectedSensorUnitText, QByteArray("\xB0" "C"));
  EXPECT_EQ(module->GetSensorLimit(0), 25.0);
  // This is raw 0 after the transformation, so it follows the unit: 0 in Celsius, 32 once
  // Fahrenheit is chosen below.
  EXPECT_EQ(module->SelectedSensorZero, 0);
  module->SetSensorUnit(1);
  EXPECT_EQ(module->SelectedSensorUnit, 1);
  // Item 24 holds one byte per sensor, indexed by the sensor's row.
  EXPECT_EQ(engine->ItemContents(kMainUnit, 24)[0], 1);  // written to the main unit
  EXPECT_EQ(module->SelectedSensorUnitText, QByteArray("\xB0" "F"));
  // 25.0 degrees Celsius times 1.8 plus 32 gives 77; the tolerance allows for floating-point
  // rounding.
  EXPECT_NEAR(module->GetSensorLimit(0), 77.0, 1e-9);
  EXPECT_NEAR(module->SelectedSensorZero, 32.0, 1e-9);
  // The resolution is already in user units and skips the transformation, which would add the
  // offset of 32.
  EXPECT_EQ(module->GetSensorLimit(3), 0.2);
  EXPECT_EQ(module->GetSensorLimit(4), 1);
  EXPECT_EQ(module->GetSensorLimit(6), 0);
  TMsBaseData* alarm = FindItem(*module->Master, "AllarmeSensore");
  TMsBaseData* program = FindItem(*module->Master, "ProgrammiUscite");
  TBaseTransformation* fahrenheit = module->Transformations.TransformationFahrenheit;
  // Compares pointers: the fields must refer to the module's own transformation object. Field 4 of
  // the output programs is no sensor value and stays without one.
  for (int field : {1, 2}) EXPECT_EQ(alarm->StructureData()->GetItem(field)->Transformation(), fahrenheit);
  for (int field : {1, 2, 3}) EXPECT_EQ(program->StructureData()->GetItem(field)->Transformation(), fahrenheit);
  EXPECT_EQ(program->StructureData()->GetItem(4)->Transformation(), nullptr);

  module->SetSensorUnit(3);  // a temperature takes 0 or 1
  // The unit was 1 before, so a refused value falls back to 0 here instead of leaving the setting
  // alone.
  EXPECT_EQ(module->SelectedSensorUnit, 0);
  module->SelectSensor(1);
  EXPECT_EQ(module->GetSensorLimit(4), 2);
  module->SetSensorUnit(2);  // a pH sensor has no unit to choose
  EXPECT_EQ(module->SelectedSensorUnit, 0);
  EXPECT_FALSE(module->IsSensorUnitSelectable());
  EXPECT_FALSE(module->IsDigitalSensorSelected());
  module->SelectSensor(16);  // beyond the table
  EXPECT_EQ(module->SelectedSensor, 1);
}

TEST_F(SimSystemTest, ALevelSensorKeepsItsUnitSettingsAndShowsItsStates) {
  // The change is applied before the simulated engine is built, so the module finds these contents
  // when it connects.
  Start([](qyl::sim::SimInstallation& i) {
    for (qyl::sim::SimItem& item : Device(i, kMainUnit).items) {
      // A sensor row takes three bytes, type, device address and probe, so row 4 starts at byte 4
      // * 3 = 12.
      if (item.serialCode == 11) {  // row 4: a level sensor, probe 0
        item.contents[12] = 5;
        item.contents[13] = kSensors;
        item.contents[14] = 0;
      }
      if (item.serialCode == 24) item.contents[4] = 2;  // its unit setting
    }
  });
  ASSERT_TRUE(module->Connect(3));
  module->SelectSensor(4);
  EXPECT_TRUE(module->IsDigitalSensorSelected());
  EXPECT_EQ(module->SelectedSensorUnit, 2);
  EXPECT_EQ(module->GetDigitalStateText(4), module->Translator->GetStringCP(576));
  module->SetSensorUnit(9);  // out of range: nothing changes
  EXPECT_EQ(module->SelectedSensorUnit, 2);
  module->SetSensorUnit(0);
  // With unit 0 the numbered text is followed by the state number, so both parts of the digital
  // state are joined here.
  EXPECT_EQ(module->GetDigitalStateText(2), module->Translator->GetStringCP(575) + "2");
}

}  // namespace
