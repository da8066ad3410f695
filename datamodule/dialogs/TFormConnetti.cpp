#include "datamodule/dialogs/TFormConnetti.h"

#include "datamodule/dialogs/CentreOnScreen.h"

#include "ui_TFormConnetti.h"

// A tool window with its title and the minimise and maximise buttons only, no close button.
TFormConnetti::TFormConnetti(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFormConnetti>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint);
}

TFormConnetti::~TFormConnetti() = default;

QLabel* TFormConnetti::LabelAttesa() const { return ui_->LabelAttesa; }

void TFormConnetti::showEvent(QShowEvent* event) {
  CentreOnScreen();
  QDialog::showEvent(event);
}

void TFormConnetti::CentreOnScreen() { qyl::datamodule::CentreOnScreen(*this); }
