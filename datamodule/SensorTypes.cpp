/*
 * Turns a sensor's type and unit setting into fixed data: a row of names, ranges and resolution,
 * or the text of a digital state. Both lookups read constants alone and keep no state between
 * calls. An unknown type gets a neutral row or an empty text instead of a failure.
 */
#include "datamodule/SensorTypes.h"

namespace {

enum SensorType { kTemperature = 0, kPh = 1, kLevel = 2, kRedox = 3, kConductivity = 4, kDigitalLevel = 5,
                  kConductivityMs = 6, kFlood = 7 };
constexpr int kStateNumberText = 575;
constexpr int kFloodStateTexts[] = {714, 715};
// Texts of level states 1, 2 and 3 by unit setting 1..6 (576 low, 577 high, 578 OK).
constexpr int kLevelStateTexts[6][3] = {{576, 578, 577}, {576, 577, 578}, {577, 578, 576},
                                        {577, 576, 578}, {578, 576, 577}, {578, 577, 576}};

}  // namespace

// The braces fill TSensorTypeRow by position, so a change to the struct's field order has to be
// made in each row here.
TSensorTypeRow SensorTypeRow(int type, int unit) {
  switch (type) {
    case kTemperature:
      // The degree sign stands in its own literal because C and F are hex digits and would
      // otherwise be read as part of the escape.
      return unit == 1 ? TSensorTypeRow{75, "\xB0" "F", "TransformationFahrenheit", 250, 150, 350, 255, 0.2, 1, 90}
                       : TSensorTypeRow{75, "\xB0" "C", "TransformationCelsius", 250, 150, 350, 255, 0.1, 1, 90};
    case kPh:
      return {79, "pH", "TransformationPh", 700, 0, 1400, 255, 0.05, 2, 80};
    case kLevel:
      return {0, "mm", "TransformationIdentity", 0, 0, 2000, std::nullopt, 1, 0, 110};
    case kRedox:
      return {81, "mV", "TransformationRedox", 500, -600, 600, 250, 10, 0, 70};
    case kConductivity:
    case kConductivityMs: {
      // The state code follows the type alone: changing the unit setting leaves it at 100 or 103.
      const int stateCode = type == kConductivity ? 100 : 103;
      if (unit == 0 && type == kConductivity) {
        return {83, "\xB5s/cm", "TransformationConducibility", 90, 0, 10000, 255, 1, 0, stateCode};
      }
      if (unit == 0) return {83, "ms/cm", "TransformationConducibilityMs", 5200, 0, 10000, 255, 0.01, 2, stateCode};
      if (unit == 1) return {573, "psu", "TransformationPsu", 5200, 0, 10000, 255, 0.06, 2, stateCode};
      if (unit == 2) return {574, "", "TransformationGravity", 5200, 0, 10000, 7, 0.0001, 4, stateCode};
      // Reached by unit 3 and by any setting outside 0 to 2.
      return {85, "g/l", "TransformationDensity", 5200, 0, 10000, 7, 0.1, 1, stateCode};
    }
    case kDigitalLevel:
      return {77, "", "TransformationIdentity", 0, 0, 1, std::nullopt, 1, 0, 110};
    case kFlood:
      return {712, "", "TransformationIdentity", 0, 0, 1, std::nullopt, 1, 0, 123};
    default:
      return {0, "", "TransformationIdentity", 0, 0, 1, 1, 1, 0, 0};
  }
}

TDigitalStateText DigitalStateText(int type, int unit, int state) {
  if (type == kFlood) {
    if (state == 1 || state == 2) return {kFloodStateTexts[state - 1], {}};
    return {0, "bo?"};
  }
  if (type != kDigitalLevel) return {};
  if (unit == 0) return {kStateNumberText, QByteArray::number(state)};
  if (unit < 0 || unit > 6) return {0, QByteArray::number(state + 1)};
  // States 2 and 3 take columns 1 and 2, any other state column 0. Unit 3 with state 2 reads row
  // 2, column 1: text 578.
  const int column = state == 2 || state == 3 ? state - 1 : 0;
  return {kLevelStateTexts[unit - 1][column], {}};
}
