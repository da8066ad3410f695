// The update progress form: the steps of an update with their done or failure marks, a progress
// bar with its percentage, the language counter and the device number. The update routines create
// it, show it (without a modal loop, but application-modal, so that only it takes input), drive
// it step by step and delete it. Every operation ends by pumping the pending events, so the
// windows repaint and the cancel button answers while the routine holds the GUI thread. It stands
// centred on the main window: placed there before its window first exists, so that the window
// system maps it there, and kept there as its steps make it grow, until the user moves it.
#pragma once

#include <QList>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>

#include "connection/BusWork.h"
#include <memory>

#include "datamodule/UpdateProgressView.h"

class QLabel;

namespace Ui {
class TFormAggiorna;
}

// The steps of an update as the form shows them; 0 resets every step.
enum TUpdateStep : uint8_t {
  usReset = 0,
  usLoading = 1,
  usFirmware = 2,
  usReconnect = 3,
  usDownloading = 4,
  usLanguages = 5,
  usSelecting = 6,
};

class TFormAggiorna : public QWidget, public TUpdateProgressView {
  Q_OBJECT

 public:
  explicit TFormAggiorna(QWidget* owner = nullptr);
  ~TFormAggiorna() override;

  // 0 controller, 1 dosing pumps, 2 Ethernet module, 3 SMS module, 4 density interfaces,
  // 5 pump dimmers: which step labels show, and the caption.
  void SetUpdateMode(uint8_t mode);
  // 0 resets every step; 1 to 6 makes that step current. The current step again does nothing.
  void SetUpdateStep(uint8_t step);
  // Closes the current step (1 to 6) with its done mark, or the failure picture.
  void SetUpdateStepResult(bool ok);
  // The progress callback of a firmware transfer: phase 0 resets the count, phase 1 adds value
  // (and the two bytes of the line end in the firmware step). False when the user confirmed
  // cancelling.
  bool AddUpdateProgress(int phase, int value) override;
  // Sets the bar and the percentage; false when the user confirmed cancelling.
  bool SetUpdatePercent(int percent) override;
  // "(n <of> total)" beside the languages step.
  void ShowLanguageCounter(int n);
  void ShowDeviceNumber(int n);
  // Handles the pending events; false when the user clicked the cancel button and confirmed.
  bool PumpDialogMessages();
  // Asks whether to cancel the update, No the default; true for Yes.
  bool ConfirmUpdateCancel();

  void setVisible(bool visible) override;

  int FProgressTotal = 0;
  int FProgressCount = 0;
  uint8_t FCurrentStep = 0;
  uint8_t FStepResult = 0;
  uint8_t FUpdateMode = 0;
  QString FTextOf;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QLabel* StepImage(uint8_t step) const;
  QLabel* StepLabel(uint8_t step) const;
  void PlaceAt(QWidget* widget, int row, int column);
  void ShowPercent(int percent);
  // Centres it on the main window and remembers where.
  void Centre();

  std::unique_ptr<Ui::TFormAggiorna> ui_;
  bool cancelClicked_ = false;
  bool shown_ = false;  // the caller has shown it: the pump brings it back when hidden
  QList<QPoint> placedAt_;  // every place the program has put it
  bool centring_ = false;
  bool movedByUser_ = false;
  // The user waits for the update: input made meanwhile is dropped, but for the progress pump's.
  const qyl::connection::UserWait userWait_;
};
