// The sensor page (TabSensori): the connected sensors of one kind in a tree; an analog sensor's
// page holds its name, unit, alarm thresholds and programs with a fixed reference or a daily
// curve; a level or flood sensor's page its name, state names, state alarms and programs acting
// in a state. Each program lists the outputs it switches. Every change is written at once.
#pragma once

#include <memory>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TSensorPage;
}
class QByteArray;
class QComboBox;
class QLineEdit;
class QMenu;
class QPainter;
class QTabBar;
class QTreeWidgetItem;
class TMsBaseData;
class TNumericEditEx;
class TStringGrid;

class TSensorPage : public TDevicePage {
  Q_OBJECT

 public:
  TSensorPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TSensorPage() override;

  Ui::TSensorPage& Form() { return *ui_; }

  // The tree of the sensors of the type (the action's Tag) with its top sensor shown, and the
  // page button of the type pressed.
  void ActionTemperaturaExecute(int sensorType);
  void Open(int sensorType) override { ActionTemperaturaExecute(sensorType); }
  bool IsOffered(int sensorType) const override;
  void TreeViewSensoriChange(QTreeWidgetItem* node);
  // The page of the current sensor, the tab of ProgrammiUscite row programRow current (-1: the
  // first).
  void RefreshSensorPage(int programRow);
  // Enter in either name edit renames the sensor.
  void EditNomeSensoreAKeyPress(QLineEdit* edit);
  void ComboBoxAllarmeChange();
  void EditSogliaUpDataChange(TNumericEditEx* sender, double& value, double old, bool& abort);
  void ComboBoxUMChange();
  void ComboBoxUMLivChange();
  void ComboAlarmD1Change(QComboBox* sender);

  // Programs.
  void TabControlProgSensoriAChange();
  void TabControlProgSensoriDChange();
  void EditRifDataChange(TNumericEditEx* sender, double& value, double old, bool& abort);
  void EditDeltaMinDataChange(TNumericEditEx* sender, double& value, double old, bool& abort);
  void RadioButtonRifClick();
  void ButtonModificaCurvaClick();
  void ShowReferenceMode();
  void ShowCurveMode();
  void TimeMaxProgChange();
  void ComboLivelloChange();
  void NumericMinProgExit();
  void ActionProgInsertExecute();
  void ActionProgDeleteExecute();
  void ActionProgDuplicateExecute();
  void ActionProgUnlockExecute();
  // The refresh tick's lock flag of the polled sensor, while the page shows that level sensor.
  void ShowSensorLock(bool locked);
  void TabControlProgSensoriDDrawTab(QPainter& painter, int index, const QRect& rect, bool active);
  int TabControlProgSensoriDGetImageIndex(int index) const;

  // Calibration of an analog sensor.
  void ActionSensorCalibrationExecute();

  // The outputs of a program.
  void FillProgramOutputs(TStringGrid& grid, int program);
  void StringGridUsciteSensoreADrawCell(QPainter& painter, int col, int row, const QRect& rect, int state);
  // Enter opens the pop-up menu; true when the key was taken.
  bool StringGridUsciteSensoreAKeyPress(int key);
  // The states of the four output actions the buttons share: set on every fill of the grid and
  // change of its current line, and as the menu opens.
  void PopupMenuSensorAPopup();
  void ActionSensorInsertExecute();
  void ActionSensorModifyExecute();
  void ActionSensorDeleteExecute();
  void ActionSensorDuplicateExecute();

  QMenu* PopupMenuSensorA;

  // The ProgrammiUscite row of the shown program, -1 none.
  int SensorProgramRow() const { return sensorProgramRow_; }
  void SetSensorProgramRow(int row) { sensorProgramRow_ = row; }
  // The UsciteProgrammiSensori row of the current output link, -1 none.
  int SensorOutputRow() const { return sensorOutputRow_; }
  void SetSensorOutputRow(int row) { sensorOutputRow_ = row; }
  // The CurveRiferimenti row of the shown program's curve, -1 none.
  int ReferenceCurveRow() const { return referenceCurveRow_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectControls();
  void ConnectProgramControls();
  void ConnectOutputControls();
  void ConnectCalibrationControls();
  QString CodePageText(const QByteArray& text) const;
  bool IsProgramRow(int row) const;
  // A field of a ProgrammiUscite row through the transformation it carries, if any.
  int ProgramField(int row, int field) const;
  int CurrentProgramRow(const QTabBar& tabs) const;
  int LevelStateCount();

  void RefreshLevelPage(int programRow);
  void RefreshAnalogPage(int programRow);
  bool FillProgramTabs(QTabBar& tabs, const QString& prefix, int programRow, bool level);
  void FillUnitBox();
  void ShowThresholds(bool shown);

  void ShowModeControls(bool curve);
  int FindFreeProgram() const;
  int FindFreeCurve();
  bool IsCurveRow(int curve) const;
  bool IsFreeCurve(int curve) const;
  bool IsCurveShared(int curve, int program) const;
  void FreeCurve(int curve);

  // Program outputs.
  TStringGrid& OutputsGrid();
  int CurrentOutputLink();
  int ProgramCount();
  bool RunOutputDialog(int row);
  void ShowOutputTableFull();

  std::unique_ptr<Ui::TSensorPage> ui_;
  int sensorProgramRow_ = -1;
  int sensorOutputRow_ = -1;
  int referenceCurveRow_ = -1;
  bool referenceBusy_ = false;
  int levelProgramRow_ = -1;
  double savedReference_ = 0.0;
};
