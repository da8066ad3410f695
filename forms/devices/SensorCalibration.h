// Calibration of the current sensor's probe, led by its sensor module through device command 131:
// the choice between calibrating and resetting to the module's defaults, the steps the module
// asks for (a refused step is shown again), and the finish. Every failure ends the procedure with
// one message; cancelling a step sends nothing more, as the module offers no abort.
#pragma once

#include <cstdint>
#include <optional>

class QWidget;
class TNauriDataModule;

namespace qyl::devices {


// A raw value of the current sensor in user units; none when it does not convert.
std::optional<double> CalibrationUserValue(TNauriDataModule& dataModule, int raw);
// A user value limited to the current sensor's range, converted and rounded to its raw number as
// the 16-bit word a device stores (negative numbers in two's complement); none when it does not
// convert.
std::optional<uint16_t> CalibrationRawValue(TNauriDataModule& dataModule, double value);

// The whole procedure for the data module's current sensor, its dialogs owned by owner.
void RunSensorCalibration(TNauriDataModule& dataModule, QWidget* owner);

}  // namespace qyl::devices
