#include "datamodule/dialogs/TFormConnetti.h"

#include <QDeadlineTimer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <thread>

#include "connection/BusWork.h"
#include "datamodule/dialogs/CentreOnScreen.h"

#include "ui_TFormConnetti.h"

namespace {

// The window system shows a new window a moment after it was asked to; the box waits that long
// at most before it paints.
constexpr int kExposeWaitMs = 2000;
constexpr auto kExposePoll = std::chrono::milliseconds(5);

}  // namespace

// A tool window with its title and the minimise and maximise buttons only, no close button.
TFormConnetti::TFormConnetti(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFormConnetti>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint);
}

TFormConnetti::~TFormConnetti() = default;

QLabel* TFormConnetti::LabelAttesa() const { return ui_->LabelAttesa; }

void TFormConnetti::ShowWaiting(const QString& caption, const QString& text) {
  setWindowTitle(caption);
  SetWaitText(text);
  show();
  WaitUntilExposed();
  PaintNow();
}

void TFormConnetti::SetWaitText(const QString& text) {
  ui_->LabelAttesa->setText(text);
  FitText();
  CentreOnScreen();
  if (isVisible()) PaintNow();
}

// The design size, wider where the text needs it, up to the screen's width.
void TFormConnetti::FitText() {
  QSize size = sizeHint().expandedTo(minimumSize());
  if (const QScreen* display = screen()) size.setWidth(std::min(size.width(), display->availableGeometry().width()));
  resize(size);
}

void TFormConnetti::WaitUntilExposed() {
  const QDeadlineTimer deadline(kExposeWaitMs);
  while (windowHandle() && !windowHandle()->isExposed() && !deadline.hasExpired()) {
    qyl::connection::ProcessBusWorkEvents();
    std::this_thread::sleep_for(kExposePoll);
  }
}

// Painted now and handed to the window system with whatever else is pending (the hourglass).
void TFormConnetti::PaintNow() {
  repaint();
  qyl::connection::ProcessBusWorkEvents();
}

void TFormConnetti::showEvent(QShowEvent* event) {
  CentreOnScreen();
  QDialog::showEvent(event);
}

void TFormConnetti::CentreOnScreen() { qyl::datamodule::CentreOnScreen(*this); }
