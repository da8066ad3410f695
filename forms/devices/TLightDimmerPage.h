// The light-dimmer page (TabDimmerLuce): the light dimmers in a tree with their lights and moons;
// a dimmer's sheet holds its name and the light demonstration, a light's sheet its name, the
// power-unit socket that feeds it, its manual level and its programs, a moon's sheet its manual
// level, whether it is enabled and the tank's noon. Every change is written at once. The buttons
// under a light's programs have no action: the form keeps them disabled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TLightDimmerPage;
}
class QAction;
class QChartView;
class QLabel;
class QTreeWidgetItem;
class TMsBaseData;
class TNumericEditEx;

class TLightDimmerPage : public TDevicePage {
  Q_OBJECT

 public:
  TLightDimmerPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TLightDimmerPage() override;

  Ui::TLightDimmerPage& Form() { return *ui_; }
  // The moon the moon sheet shows (its index on the dimmer).
  int SelectedMoon() const { return moon_; }
  // The light programs' chart, ChartProgLuce.
  QChartView& ProgramChart();

  // The tree of every light dimmer at a valid address with its top dimmer shown.
  void ActionDimmerLuceExecute();
  void Open(int) override { ActionDimmerLuceExecute(); }
  bool IsOffered(int) const override;
  // Forgets the manual levels a running demonstration saved: a later connection stops a
  // demonstration left running with the programs' levels.
  void Clear() override;
  const std::vector<std::vector<uint8_t>>& DemoSavedLevels() const { return demoSavedLevels_; }
  void TreeViewDimmerLuceChange(QTreeWidgetItem* node);
  void EditNomeDimmerLuceKeyPress();
  void EditNomeLuceKeyPress();

  void RefreshLightPage();
  void RefreshMoonPage();
  void ShowLightActionStates();
  void ShowMoonActionStates();

  // The socket: a user's click, or the stored one shown while the sheet fills.
  void CheckBoxPresaLuceClick();
  void ComboUPChange();
  void ComboUscitaChange();

  void ActionDimmerLuceManualExecute();
  void ActionDimmerLunaManualExecute();
  void EditManualeLuceKeyDown(int key);
  void EditManualeLunaKeyDown(int key);
  void ComboAbilitaLunaChange();
  void ActionDimmerLunaEnableExecute();
  void ActionDimmerLunaDemoExecute();
  void DateTimePickerLunaMezzogiornoChange();
  // The count edits of the hidden panel change nothing.
  void EditNumeroLuciDataChange() {}

  // Starts the demonstration on every light dimmer, or stops it and puts the manual levels back.
  void ActionDimmerLuceDemoExecute();

  // The program tabs of the current light, the tab of program `program` current.
  void RefreshLightProgramTabs(int program);
  void TabProgrammiLuceShow();
  void TabProgLuceChange();
  // The sheet shows no program data.
  void ShowLightProgram() {}

 signals:
  // The system view's note that the demonstration runs.
  void DemonstrationNoteShown(bool shown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectControls();
  // An element of a dimmer item, -1 when the item holds no such element.
  int ChannelValue(const char* item, int channel, int field = -1) const;
  int ListedLights(int dimmer) const;
  int ListedMoons(int dimmer) const;
  QString LightLabel(int channel) const;
  bool HasSocket() const;
  int Socket(int field) const;
  void WriteSocket(int powerUnit, int output);
  void ShowManualLevel(TNumericEditEx& edit, QLabel& percent, QLabel& unit, int level, bool manual);
  void ToggleManual(const char* item, int channel, TNumericEditEx& edit, QLabel& percent, QLabel& unit,
                    QAction& action);
  void ShowActionStates(int flags, QAction& manual, TNumericEditEx& edit);
  void WriteLevel(const char* item, int channel, int level);

  std::unique_ptr<Ui::TLightDimmerPage> ui_;
  int moon_ = 0;
  // While this connection runs the light demonstration: per listed light dimmer, the manual levels
  // of its lights, then of its moons.
  std::vector<std::vector<uint8_t>> demoSavedLevels_;
};
