/*
 * Leads the user through calibrating a sensor, or resetting its calibration, by exchanging one
 * command with the sensor's module. Run asks which of the two is wanted, selects the module and
 * passes on to Calibrate or Reset. In a calibration the start answer gives the number of steps,
 * and each start or step answer carries the reference to show next. A refused step is asked again,
 * while a failed exchange ends the procedure with a numbered message. The two free functions
 * convert between raw and user values with the selected sensor's transformation.
 */
#include "forms/devices/SensorCalibration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/TBaseTransformation.h"
#include "data/TMsDevice.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/devices/TFormCalibraSensore.h"
#include "forms/devices/TFormSceltaCal.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"
#include "translator/TTranslator.h"

namespace qyl::devices {
namespace {

constexpr uint8_t kCalibrationCommand = 131;
constexpr int kRequestLength = 4;
enum Operation : uint8_t { opStart = 0, opStep = 1, opFinish = 2, opReset = 4 };

// The failures the procedure reports itself.
enum FailureCode {
  // These share a message text with the codes a module answers. Being negative, they cannot be
  // confused with an answer byte, which is 0 to 255.
  kModuleMissing = -2,
  kStartFailed = -3,
  kNoSteps = -4,
  kModuleGone = -5,
  kStepFailed = -6,
  kFinishFailed = -7,
  kResetFailed = -8,
};
constexpr int kFinishedWithOwnResult = 2;

constexpr int kCaption = 485;
constexpr int kTextDone = 479;
constexpr int kTextError = 487;
constexpr int kTextStepRefused = 488;
constexpr int kTextOwnResult = 489;
constexpr int kTextResetQuestion = 780;

// Byte 0 of an answer and, for a start or a step, the raw reference of the step to do next.
struct Answer {
  uint8_t code = 0;
  int16_t reference = 0;
};

class Calibration {
 public:
  Calibration(TNauriDataModule& dataModule, QWidget* owner) : module_(dataModule), owner_(owner) {}

  void Run() {
    TFormSceltaCal choice(owner_);
    const int chosen = Prompt().RunDialog(choice);
    // Yes stands for calibrating and No for resetting; closing the choice in another way ends here
    // without a message.
    if (chosen != pbYes && chosen != pbNo) return;
    if (!SelectModule()) return ShowFailure(kModuleMissing);
    chosen == pbYes ? Calibrate() : Reset();
  }

 private:
  bool SelectModule() { return module_.Sensore->SelectIfValidAddress(module_.SelectedSensorAddress); }

  // One command 131 exchange with the selected module; none when it fails or the answer is shorter
  // than the operation's. The page's polling may select another module while a dialog waits, so
  // the module is selected again before every exchange after one.
  std::optional<Answer> Exchange(Operation operation, uint16_t raw = 0) {
    uint8_t data[kRequestLength] = {static_cast<uint8_t>(module_.SelectedSensorProbe), operation,
                                    static_cast<uint8_t>(raw & 0xFF), static_cast<uint8_t>(raw >> 8)};
    // The buffer and the length serve both ways: four request bytes go out, then the answer and
    // its size are read from the same variables.
    int length = kRequestLength;
    if (!module_.Sensore->SendCommand(kCalibrationCommand, data, length, kRequestLength)) return std::nullopt;
    const bool withReference = operation == opStart || operation == opStep;
    if (length < (withReference ? 3 : 1)) return std::nullopt;
    // The reference comes low byte first and is signed: 0x2C, 0x01 is 300 and 0xFF, 0xFF is -1.
    // For a finish or a reset it has no meaning, and callers use only the code.
    return Answer{data[0], static_cast<int16_t>(data[1] | data[2] << 8)};
  }

  void Reset() {
    if (Prompt().AskWithDefault(PromptIcon::Question, Text(kTextResetQuestion), Text(kCaption), pbYes | pbNo, pbNo) !=
        pbYes)
      return;
    // The question may have waited long enough for polling to change the selection. A module that
    // can no longer be selected is reported as a failed reset.
    const auto answer = SelectModule() ? Exchange(opReset) : std::nullopt;
    if (!answer) return ShowFailure(kResetFailed);
    ShowResult(answer->code);
  }

  void Calibrate() {
    // No new selection is needed here, because Run has just made it and no dialog came in between.
    auto answer = Exchange(opStart);
    if (!answer) return ShowFailure(kStartFailed);
    // The step count is read as a signed byte, so an answer of 255 is -1 and ends as having no
    // steps.
    const int steps = static_cast<int8_t>(answer->code);
    if (steps <= 0) return ShowFailure(kNoSteps);
    {
      TFormCalibraSensore dialog(module_, owner_);
      // The loop header does not advance the step: only an accepted value does, so a refused one
      // brings back the same step number with the reference from the latest answer.
      for (int step = 1; step <= steps;) {
        dialog.ShowReference(answer->reference);
        dialog.ShowStep(step, steps);
        // Cancelling leaves at once, with neither a finish exchange nor a message.
        if (Prompt().RunDialog(dialog) != QDialog::Accepted) return;
        const std::optional<uint16_t> value = dialog.EnteredRaw();
        if (!SelectModule()) return ShowFailure(kModuleGone);
        // An entry that yields no raw value sends nothing and is reported as a failed step.
        answer = value ? Exchange(opStep, *value) : std::nullopt;
        if (!answer) return ShowFailure(kStepFailed);
        if (answer->code == 0)
          ++step;
        else
          Show(PromptIcon::Error, Composed(kTextStepRefused, answer->code));
      }
    }
    // The inner block has ended, so the step dialog is already destroyed when the finish is sent
    // and its result shown.
    answer = SelectModule() ? Exchange(opFinish) : std::nullopt;
    if (!answer) return ShowFailure(kFinishFailed);
    ShowResult(answer->code);
  }

  // The finish's or the reset's answer.
  void ShowResult(uint8_t code) {
    if (code == 0) return Show(PromptIcon::None, Text(kTextDone));
    if (code == kFinishedWithOwnResult) return Show(PromptIcon::None, Text(kTextOwnResult));
    Show(PromptIcon::None, Composed(kTextError, code));
  }

  void ShowFailure(FailureCode code) { Show(PromptIcon::Error, Composed(kTextError, code)); }

  static QString Composed(int id, int code) { return ReplaceFirstPlaceholder(Text(id), QString::number(code)); }

  static void Show(PromptIcon icon, const QString& text) { Prompt().ShowMessage(icon, text, Text(kCaption)); }

  TNauriDataModule& module_;
  QWidget* owner_;
};

}  // namespace

std::optional<double> CalibrationUserValue(TNauriDataModule& dataModule, int raw) {
  double value = raw;
  TBaseTransformation* transformation = dataModule.SelectedSensorTransformation;
  // A non-zero result means the conversion failed. Without a transformation the raw number itself
  // is the user value.
  if (transformation && transformation->Transform(raw, &value) != 0) return std::nullopt;
  return value;
}

std::optional<uint16_t> CalibrationRawValue(TNauriDataModule& dataModule, double value) {
  const double low = dataModule.GetSensorLimit(qyl::datamodule::slMinimum);
  const double high = dataModule.GetSensorLimit(qyl::datamodule::slMaximum);
  // The limits are put in order first because std::clamp requires its lower bound not to exceed
  // the upper one.
  double raw = std::clamp(value, std::min(low, high), std::max(low, high));
  TBaseTransformation* transformation = dataModule.SelectedSensorTransformation;
  if (transformation && transformation->AntiTransform(raw, &raw) != 0) return std::nullopt;
  constexpr double kLowest = std::numeric_limits<int16_t>::min();
  constexpr double kHighest = std::numeric_limits<uint16_t>::max();
  // The range covers both signed and unsigned 16-bit numbers. The cast keeps the bit pattern, so
  // -1 is sent as 65535, and clamping before rounding keeps larger values from wrapping.
  return static_cast<uint16_t>(std::lround(std::clamp(raw, kLowest, kHighest)));
}

void RunSensorCalibration(TNauriDataModule& dataModule, QWidget* owner) { Calibration(dataModule, owner).Run(); }

}  // namespace qyl::devices
