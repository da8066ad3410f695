// The general settings page (TabImpostazioni, page id 1001): the main unit's display language,
// its clock (also set from the PC's), the display's brightness, contrast, mode and scroll time,
// the sampling period of the sensor history per sensor type and the keypad lock with its PIN and
// delay. Every change the user makes is written to the main unit at once.
#pragma once

#include <functional>
#include <memory>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TSettingsPage;
}
class TMsBaseData;

class TSettingsPage : public TDevicePage {
  Q_OBJECT

 public:
  static constexpr int kPageId = 1001;
  // Tags of the keypad pictures: the main unit's hardware model in the high nibble of its code.
  static constexpr int kKeypadModelA = 0x00;
  static constexpr int kKeypadModelB = 0x20;

  TSettingsPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TSettingsPage() override;

  Ui::TSettingsPage& Form() { return *ui_; }

  // Fills the page from the main unit and presses its page button; writes nothing.
  void ActionImpostazioniExecute();
  void Open(int) override { ActionImpostazioniExecute(); }
  void TabImpostazioniShow();

  void ComboLingueChange();
  void DatePickerChange();
  void TimePickerChange();
  // Date and time from one reading of the PC's clock; the pickers then show the controller's.
  void ButtonDataPCClick();
  void TrackBarLuminositaChange();
  void TrackBarContrastoChange();
  void ComboScreenModeChange();
  void EditTempoScrollDataChange(double& newValue);
  // Enter writes the PIN typed; true when the key was taken (Enter, or a key the PIN refuses).
  bool EditPINKeyPress(QChar key);
  void EditTempoPINDataChange(double& newValue);
  void ButtonSbloccoTastieraClick();

  // The logging period handlers of the period controls (forms/main/SensorPeriod.h); filling the
  // tabs runs the first. Tests may replace them.
  std::function<void()> TabPeriodoSensoriChange;
  std::function<void()> ComboPeriodoGraficoChange;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ConnectControls();
  void FillLanguages();
  void ShowControllerClock();
  void FillPeriodTabs();
  void FillKeypadLock();

  std::unique_ptr<Ui::TSettingsPage> ui_;
};
