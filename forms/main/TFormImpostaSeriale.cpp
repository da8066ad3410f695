/*
 * Lists the ports and lets the detection box show or hide that list. Nothing is stored here: OK
 * merely accepts, and the choices stay in the controls for the caller.
 */
#include "forms/main/TFormImpostaSeriale.h"

#include "ui_TFormImpostaSeriale.h"

TFormImpostaSeriale::TFormImpostaSeriale(QWidget* owner)
    : QDialog(owner, Qt::Tool), ui_(std::make_unique<Ui::TFormImpostaSeriale>()) {
  ui_->setupUi(this);
  // Index and port differ by one: index 0 is COM1, index 19 is COM20.
  for (int port = 1; port <= kPortCount; ++port) ui_->ComboPorta->addItem(QStringLiteral("COM%1").arg(port));
  ui_->ComboPorta->setCurrentIndex(0);
  connect(ui_->CheckAutoDetect, &QCheckBox::toggled, this, &TFormImpostaSeriale::CheckAutoDetectClick);
  connect(ui_->ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
}

TFormImpostaSeriale::~TFormImpostaSeriale() = default;

void TFormImpostaSeriale::CheckAutoDetectClick() {
  const bool fixedPort = !ui_->CheckAutoDetect->isChecked();
  ui_->LabelCom->setVisible(fixedPort);
  ui_->ComboPorta->setVisible(fixedPort);
}
