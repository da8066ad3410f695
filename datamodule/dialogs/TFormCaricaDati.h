// The modeless window that follows a configuration file's load or save row by row: controller,
// power units, sensors, pumps, Ethernet module, SMS module. An animation and a highlighted label
// mark the running row; a row's result shows a done or a failure picture in its place, and a
// failure stays for the window's life.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "connection/BusWork.h"

#include "datamodule/LoadProgressView.h"

class QLabel;
class QMovie;

namespace Ui {
class TFormCaricaDati;
}

class TFormCaricaDati : public QDialog, public TLoadProgressView {
  Q_OBJECT

 public:
  explicit TFormCaricaDati(QWidget* owner = nullptr);
  ~TFormCaricaDati() override;

  void SetLoadMode(uint8_t mode) override;
  void SetLoadStep(uint8_t step) override;
  void SetLoadStepResult(uint8_t ok) override;
  // Shows the window and lets it handle what is pending.
  bool PumpDialogMessages();

  uint8_t FLoadStep = 0;
  uint8_t FLoadMode = 0;
  uint8_t FStepResult = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  // The marker follows its row wherever the layout moves it.
  bool event(QEvent* event) override;

 private:
  struct Row {
    QLabel* image;
    QLabel* label;
  };
  void SetRowTexts(const std::array<int, 6>& texts);
  // The current-step marker on the current row's mark.
  void PlaceMarker();
  // The current row while it has no result; else none.
  const Row* RunningRow() const;
  // Every row label in the window's colours but the running row's, which is highlighted.
  void HighlightOnly(const Row* running);

  std::unique_ptr<Ui::TFormCaricaDati> ui_;
  std::array<Row, 6> rows_;
  QMovie* animation_;
  // The user waits for the load or the save: input made meanwhile is dropped.
  const qyl::connection::UserWait userWait_;
};
