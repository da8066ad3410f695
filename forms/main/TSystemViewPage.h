// The system view (TabData, page id 1004): the power units with one cell per output showing its
// state picture, the dosing-pump modules, the light and pump dimmers, and a column with the live
// value of every sensor. Rebuilt each time it is shown; fed by the refresh tick only while it is
// the active page. The grids lie on the sheets of the window's PageGridDispositivi, which the page
// takes into its own layout.
#pragma once

#include <QPointer>
#include <memory>

#include "forms/common/TDevicePage.h"
#include "forms/main/StateGridCells.h"

namespace Ui {
class TSystemViewPage;
}
class QLabel;
class QPainter;
class TPageControl;
class TStringGrid;

class TSystemViewPage : public TDevicePage {
  Q_OBJECT

 public:
  static constexpr int kSensorLabelTag = -100;

  // `place` is TabData, `grids` the window's PageGridDispositivi.
  TSystemViewPage(TPageHost& host, TNauriDataModule& dataModule, QWidget* place, TPageControl& grids);
  ~TSystemViewPage() override;

  Ui::TSystemViewPage& Form() { return *ui_; }

  // Builds the grids and the sensor boxes from the connected system.
  void ActionVisualizzazioneExecute();
  // The blinking sensor boxes dropped, then the page built.
  void Open(int) override;

  // The refresh tick's live values of the current sensor, power unit and pump module; nothing
  // unless connected and the page is active.
  void ShowSensorValue(int raw, bool alarm, bool locked);
  void ShowOutputStates(const int* codes, int count);
  void ShowPumpStates(const int* codes, int count);

  // The hint text of an output's current state (output from 0).
  QString OutputStateDescription(int powerUnit, int output);
  void StringGridStatoUPDrawCell(QPainter& painter, int col, int row, const QRect& rect, int state);
  // x, y in the grid's viewport.
  void StringGridStatoUPMouseMove(int x, int y);
  // The pump modules' grid: a picture per state code, blue while a pump runs; the hint names the
  // pump and its state.
  void StringGridStatoPompeDrawCell(QPainter& painter, int col, int row, const QRect& rect, int state);
  void StringGridStatoPompeMouseMove(int x, int y);

  // The channel states of the current light or pump dimmer (lights first, then moons); nothing
  // unless connected and the page is active. Both dimmer grids draw and hint alike.
  void ShowLightDimmerStates(const int* flags, const int* levels, int lightCount, int moonCount);
  void ShowPumpDimmerStates(const int* flags, const int* levels, int pumpCount);
  void StringGridStatoDimmerLuceDrawCell(TStringGrid& grid, QPainter& painter, int col, int row, const QRect& rect,
                                         int state);
  void StringGridStatoDimmerLuceMouseMove(TStringGrid& grid, int x, int y);
  // The cells whose hints show: the power units' grid's, the other state grids'.
  TCell OutputHintCell() const { return outputHintCell_; }
  TCell StateHintCell() const { return stateHintCell_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TDeviceGrid;
  bool IsShown() const;
  void FillPowerUnits();
  void FillSensorColumn();
  void FillDeviceGrid(const TDeviceGrid& kind);
  QLabel* SensorBox(int sensor) const;
  void ShowStates(TStringGrid& grid, int device, const int* codes, int count);
  void ShowChannelStates(TStringGrid& grid, int device, const int* flags, const int* levels, int count);
  // Shows the hint at x, y of the grid's viewport unless it shows already for that cell; an empty
  // hint takes it away.

  std::unique_ptr<Ui::TSystemViewPage> ui_;
  TCell outputHintCell_;
  TCell stateHintCell_;
};
