/*
 * Copies four stored values into the controls once, in the constructor, and back again in
 * ButtonOkClick; in between, the settings object is not touched. It is held by reference, so it
 * must outlive the dialog. The proxy box drives the visibility of the host and port controls
 * through its toggled signal.
 */
#include "forms/main/TFormImpostaInternet.h"

#include "settings/TQylRegistryData.h"
#include "texts/TextSource.h"
#include "ui_TFormImpostaInternet.h"

TFormImpostaInternet::TFormImpostaInternet(TQylRegistryData& settings, QWidget* owner)
    : QDialog(owner, Qt::Tool), settings_(settings), ui_(std::make_unique<Ui::TFormImpostaInternet>()) {
  ui_->setupUi(this);
  ui_->EditProxyPort->SetMaxValue(10000);
  ui_->EditProxyPort->Validation = false;
  setWindowTitle(qyl::Text(328));
  ui_->GroupConnessione->setTitle(qyl::Text(329));
  ui_->CheckProxy->setText(qyl::Text(330));
  ui_->LabelProxyHost->setText(qyl::Text(331));
  ui_->LabelProxyPort->setText(qyl::Text(332));
  ui_->CheckPasvMode->setText(qyl::Text(333));
  ui_->LabelPasvDetails->setText(qyl::Text(334));
  ui_->ButtonOk->setText(qyl::Text(183));
  ui_->ButtonAnnulla->setText(qyl::Text(184));
  connect(ui_->CheckProxy, &QCheckBox::toggled, this, &TFormImpostaInternet::CheckProxyClick);
  connect(ui_->ButtonOk, &QPushButton::clicked, this, &TFormImpostaInternet::ButtonOkClick);
  connect(ui_->ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  // The slot is already connected here, so a stored tick that changes the box also runs
  // CheckProxyClick. toggled is emitted on a change of state alone: a value equal to the box's
  // present state leaves the visibility as it is.
  ui_->CheckProxy->setChecked(settings_.GetIntData(QStringLiteral("UseProxy")) != 0);
  ui_->CheckPasvMode->setChecked(settings_.GetIntData(QStringLiteral("Passive")) != 0);
  ui_->EditProxyHost->setText(settings_.GetStringData(QStringLiteral("ProxyName")));
  ui_->EditProxyPort->SetInt(settings_.GetIntData(QStringLiteral("ProxyPort")));
}

TFormImpostaInternet::~TFormImpostaInternet() = default;

void TFormImpostaInternet::CheckProxyClick() {
  const bool proxy = ui_->CheckProxy->isChecked();
  for (QWidget* control : {static_cast<QWidget*>(ui_->LabelProxyHost), static_cast<QWidget*>(ui_->EditProxyHost),
                           static_cast<QWidget*>(ui_->LabelProxyPort), static_cast<QWidget*>(ui_->EditProxyPort)})
    control->setVisible(proxy);
}

void TFormImpostaInternet::ButtonOkClick() {
  // Host and port are stored even when the proxy is off and they are hidden, so they are back when
  // it is ticked again.
  settings_.SetIntData(QStringLiteral("Passive"), ui_->CheckPasvMode->isChecked() ? 1 : 0);
  settings_.SetIntData(QStringLiteral("UseProxy"), ui_->CheckProxy->isChecked() ? 1 : 0);
  settings_.SetStringData(QStringLiteral("ProxyName"), ui_->EditProxyHost->text());
  settings_.SetIntData(QStringLiteral("ProxyPort"), ui_->EditProxyPort->GetInt());
  accept();
}
