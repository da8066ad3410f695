// The Ethernet module's periodic status mail (TabMailPeriodica): its subject, and when enabled the
// date and time of the first mail and how it repeats, every hour, day, week or month or on chosen
// weekdays. Edits stay yellow until the sheet is stored or filled again.
#pragma once

#include <QList>
#include <memory>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TEthernetPeriodicMailSheet;
}
class QCheckBox;
class TMsBaseData;

class TEthernetPeriodicMailSheet : public TDevicePage {
  Q_OBJECT

 public:
  TEthernetPeriodicMailSheet(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TEthernetPeriodicMailSheet() override;

  Ui::TEthernetPeriodicMailSheet& Form() { return *ui_; }

  void CheckAbilitaMailClick();
  void CheckLunClick();
  void DateMailPeriodicaChange(QWidget& picker);
  void ComboMailPeriodicaChange();
  void ActionMemorizzaMailPeriodicaExecute();
  void ResetPeriodicMailColours();

 public slots:
  // Fills the sheet from the data module (TabMailPeriodicaShow); writes nothing.
  void FillSheet();

 private:
  TMsBaseData& PeriodicMailData() const;
  uint8_t WeekdayMask() const;

  std::unique_ptr<Ui::TEthernetPeriodicMailSheet> ui_;
  QList<QCheckBox*> dayBoxes_;  // Monday first, as the mask's bits
};
