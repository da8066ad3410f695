/*
 * Prepares one calibration step and keeps its live reading current. The constructor sets the
 * labels and the entry up for the selected sensor, shows the reading once and starts the timer
 * that repeats it. ShowStep and ShowReference fill in the rest from outside, and EnteredRaw hands
 * the result back. The entry holds user units while the methods take and return raw numbers, so
 * both directions pass through the SensorCalibration conversions.
 */
#include "forms/devices/TFormCalibraSensore.h"

#include <QTimer>

#include "datamodule/TNauriDataModule.h"
#include "forms/common/NumberFormat.h"
#include "forms/devices/SensorCalibration.h"
#include "ui_TFormCalibraSensore.h"

using namespace qyl::devices;

namespace {

constexpr int kCaption = 485;
constexpr int kTextStep = 490;
constexpr int kTextOf = 320;
constexpr int kSignificantDigits = 15;

const qyl::forms::TLanguageRow kTexts[] = {{"LabelCalibrazione", 491},
                                           {"LabelValore", 492},
                                           {"LabelValoreCalibrazione", 493},
                                           {"ButtonConferma", 494},
                                           {"ButtonAnnulla", 184}};

}  // namespace

TFormCalibraSensore::TFormCalibraSensore(TNauriDataModule& dataModule, QWidget* owner)
    : TProgramDialog(dataModule, owner), ui_(std::make_unique<Ui::TFormCalibraSensore>()) {
  ui_->setupUi(this);
  SetTexts(kCaption, kTexts);
  PaintPanel(ui_->PanelCalibraSensore);
  const QString unit = QString::fromLatin1(dataModule.SelectedSensorUnitText);
  ui_->LabelUM1->setText(unit);
  ui_->LabelUM2->setText(unit);
  ui_->EditCalibrato->SetLabelPresent(false);
  ui_->EditCalibrato->Validation = false;
  ui_->EditCalibrato->SetPrecision(dataModule.GetSensorLimit(qyl::datamodule::slResolution));
  ConnectButtons();
  connect(ui_->ButtonConferma, &QPushButton::clicked, this, &TProgramDialog::ButtonOkClick);

  // The dialog is the timer's parent, so Qt deletes it along with the dialog and the plain pointer
  // needs no delete.
  TimerRefreshSensore = new QTimer(this);
  TimerRefreshSensore->setObjectName(QStringLiteral("TimerRefreshSensore"));
  TimerRefreshSensore->setInterval(kRefreshMs);
  connect(TimerRefreshSensore, &QTimer::timeout, this, &TFormCalibraSensore::TimerRefreshSensoreTimer);
  // The first timeout comes only after kRefreshMs, so this direct call fills the reading at once.
  TimerRefreshSensoreTimer();
  TimerRefreshSensore->start();
}

TFormCalibraSensore::~TFormCalibraSensore() = default;

void TFormCalibraSensore::ShowStep(int step, int steps) {
  ui_->LabelPasso->setText(QStringLiteral("%1 %2 %3 %4").arg(Text(kTextStep)).arg(step).arg(Text(kTextOf)).arg(steps));
}

void TFormCalibraSensore::ShowReference(int16_t raw) {
  if (const auto value = CalibrationUserValue(DataModule(), raw)) ui_->EditCalibrato->SetDouble(*value);
}

std::optional<uint16_t> TFormCalibraSensore::EnteredRaw() { return CalibrationRawValue(DataModule(), ui_->EditCalibrato->GetDouble()); }

void TFormCalibraSensore::TimerRefreshSensoreTimer() {
  TNauriDataModule& module = DataModule();
  // Value and decimals are both read again on each tick, so the format follows the selected
  // sensor.
  const int decimals = static_cast<int>(module.GetSensorLimit(qyl::datamodule::slDecimals));
  ui_->LabelValoreLetto->setText(qyl::forms::FormatFixed(module.GetSelectedSensorValue(), kSignificantDigits, decimals));
}
