// The output state codes of the power units as the system view shows them: the picture of
// ImageListBig drawn in the output's cell and the text that describes the state. Bit 7 of a code
// is the output's on/off flag; the state is the code without it. Also the colours of the sensor
// value boxes by sensor type.
#pragma once

#include <QString>
#include <functional>

#include "forms/common/TColor.h"

inline constexpr int kOutputOnFlag = 0x80;
inline constexpr int kNoStateIcon = -1;      // a code outside the table: the cell is light grey
inline constexpr int kBlankStateIcon = 1000;  // state 0: no picture is drawn

// The picture of a state code; kNoStateIcon for a state outside the table.
int StateCodeIcon(int code);

// The hint of an output in that state: the on/off line, then a blank line and the state's text;
// the text alone for state 1; empty for a state outside the table.
QString DescribeOutputState(int code, const std::function<QString(int id)>& text);

// The colour of a sensor's value box by the sensor type; white for other types.
qyl::forms::TColor SensorTypeColor(int sensorType);
