// The SMS module page (TabSMS): the module's active state, SIM PIN and numbers, the sensor kinds
// that raise SMS alarms, the battery, and the queue that sends a test message to each recipient,
// stepped by the data module after every status poll of the module. The PIN and the numbers are
// written when the user stores them; the active state, the alarm kinds and the battery at once.
// Only the settings tab is offered; the status and send tabs and the test button stay hidden.
#pragma once

#include <QStringList>
#include <memory>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TSmsPage;
}
class QCheckBox;
class QLineEdit;
class TMsBaseData;

class TSmsPage : public TDevicePage {
  Q_OBJECT

 public:
  TSmsPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TSmsPage() override;

  Ui::TSmsPage& Form() { return *ui_; }

  // Fills the settings tab and presses the page's button when the module can be reached; else the
  // error message and false.
  bool ActionSMSExecute();
  bool OpenFirst() override { return ActionSMSExecute(); }
  // A module there that answers its status polls and is not of the old kind.
  bool IsOffered(int) const override;
  void TabImpostazioniSMSShow();
  void comboStatoSMSChange();
  void CheckAllarmeTemperaturaSMSClick(QCheckBox& box);
  void editPinSimChange(QLineEdit& edit);
  void ActionMemorizzaNumeriExecute();
  void ButtonNuovaBatteriaClick();
  void buttonSMSTestClick();
  // One step of the test queue, after a status poll of the module.
  void StepTestSms();
  // Every edit and check box directly inside the panel gets the window colour.
  static void ClearChangedColours(QWidget& panel);
  // The test queue: the number sent to next (-1: no queue), the numbers and the message.
  int TestIndex() const { return testIndex_; }
  const QStringList& TestNumbers() const { return testNumbers_; }
  const QString& TestText() const { return testText_; }

 private:
  // An element of a field of StatoSMS.
  int Status(int field, int element) const;
  void ShowBattery(int percent);
  void ShowTestFailure(const QString& text);
  void EndTestQueue();

  std::unique_ptr<Ui::TSmsPage> ui_;
  int testIndex_ = -1;
  QStringList testNumbers_;
  QString testText_;
};
