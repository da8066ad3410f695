// The wait box shown while the system is connected and its data read, and while the bus is
// searched for devices in their boot loader: a tool window with one centred line of text. The
// creator shows it with its caption and text, changes the text and deletes it when done. The box
// is painted before the call that shows it returns, so the wait that follows starts with its whole
// text on the screen; it grows to fit a text longer than its design width.
#pragma once

#include <QDialog>
#include <memory>

#include "connection/BusWork.h"

class QLabel;

namespace Ui {
class TFormConnetti;
}

class TFormConnetti : public QDialog {
  Q_OBJECT

 public:
  explicit TFormConnetti(QWidget* parent = nullptr);
  ~TFormConnetti() override;

  QLabel* LabelAttesa() const;
  // Puts the box in the middle of the screen it is on; showing it does so.
  void CentreOnScreen();
  // Shows the box, modeless, and returns once the window system shows it painted.
  void ShowWaiting(const QString& caption, const QString& text);
  // A new text, painted at once when the box is shown.
  void SetWaitText(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FitText();
  void WaitUntilExposed();
  void PaintNow();

  std::unique_ptr<Ui::TFormConnetti> ui_;
  // The user waits for the work behind the box: input made meanwhile is dropped.
  const qyl::connection::UserWait userWait_;
};
