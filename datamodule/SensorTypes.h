// What a sensor type shows and allows: the row of the sensor-type table chosen by the type and the
// unit setting of the sensor. Raw values are device integers, resolution is in user units.
#pragma once

#include <QByteArray>
#include <optional>

struct TSensorTypeRow {
  int typeNameText;       // text number of the type's name; 0: none
  QByteArray unitText;    // 8-bit text in code page 1252
  const char* transformation;
  double defaultValue;
  double minimum;
  double maximum;
  std::optional<float> maxDelta;  // empty: the previous sensor's value stands
  double resolution;
  int decimals;
  int stateCode;  // output state an active program of such a sensor requests
};

TSensorTypeRow SensorTypeRow(int type, int unit);

// The digital sensors' states as texts: type 7 (flood) and type 5 (level, by its unit setting).
// The text of a number (0: none) followed by a literal.
struct TDigitalStateText {
  int text = 0;
  QByteArray literal;
};
TDigitalStateText DigitalStateText(int type, int unit, int state);
