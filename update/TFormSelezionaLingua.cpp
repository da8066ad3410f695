/*
 * Ties the OK button and a double click on a list item to accept; the class neither fills the list
 * nor reads the choice, but exposes the list through ListBoxLingua.
 */
#include "update/TFormSelezionaLingua.h"

#include "ui_TFormSelezionaLingua.h"

TFormSelezionaLingua::TFormSelezionaLingua(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TFormSelezionaLingua>()) {
  ui_->setupUi(this);
  connect(ui_->ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->ListBoxLingua, &QListWidget::itemDoubleClicked, this, &TFormSelezionaLingua::ListBoxLinguaDblClick);
}

TFormSelezionaLingua::~TFormSelezionaLingua() = default;

QListWidget* TFormSelezionaLingua::ListBoxLingua() const { return ui_->ListBoxLingua; }

void TFormSelezionaLingua::ListBoxLinguaDblClick(QListWidgetItem*) { accept(); }
