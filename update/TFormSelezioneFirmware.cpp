/*
 * Offers the packages of a list sorted by path, taking the last entry as the latest version and
 * the ones before it as the previous versions. The constructor fills the label and the list box in
 * reverse order, and SelectedFirmwareFile turns the chosen row back into a list index, so the two
 * must keep the same mapping. Clicks on the radio buttons pass through CheckUltimaVerClick, which
 * enables the part that belongs to the choice.
 */
#include "update/TFormSelezioneFirmware.h"

#include <QFileInfo>

#include "datamodule/dialogs/CentreOnScreen.h"
#include "datetime/DateTimeFormat.h"
#include "tag/Tag.h"
#include "texts/TextSource.h"
#include "update/UpdateTexts.h"
#include "ui_TFormSelezioneFirmware.h"

namespace {

enum TFirmwareChoice { fcLatest = 0, fcPrevious = 1 };

}  // namespace

TFormSelezioneFirmware::TFormSelezioneFirmware(QWidget* owner, const TUpdatePackageList* files)
    : QDialog(owner), ui_(std::make_unique<Ui::TFormSelezioneFirmware>()), files_(files) {
  ui_->setupUi(this);
  // This replaces the dialog's flags and belongs before the first show, since changing the flags
  // of a visible widget hides it.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(qyl::Text(txSelectFirmwareCaption));
  ui_->LabelSelezionaFirmware->setText(qyl::Text(txSelectFirmwareLabel));
  ui_->CheckUltimaVer->setText(qyl::Text(txLatestVersion));
  ui_->CheckPrecedente->setText(qyl::Text(txPreviousVersion));
  ui_->CheckAltriFiles->setText(qyl::Text(txOtherFiles));
  ui_->ButtonOk->setText(qyl::Text(txOk));
  ui_->ButtonAnnulla->setText(qyl::Text(txCancel));
  connect(ui_->ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  // The clicked signal carries only the checked state, so the lambda captures the button to pass
  // it on as sender.
  for (QRadioButton* button : {ui_->CheckUltimaVer, ui_->CheckPrecedente, ui_->CheckAltriFiles})
    connect(button, &QRadioButton::clicked, this, [this, button] { CheckUltimaVerClick(button); });

  // A null list counts as an empty one.
  const int count = files_ ? static_cast<int>(files_->size()) : 0;
  if (count == 1) {
    ui_->CheckPrecedente->setEnabled(false);
    ui_->ListBoxPrecedenti->setEnabled(false);
  }
  if (count > 0) {
    ui_->LabelVersione->setText(FirmwareEntryText(count - 1));
    ui_->ListBoxPrecedenti->clear();
    // Row r holds entry count - 2 - r: with four packages the label shows entry 3 and the rows
    // show 2, 1, 0. With one package the loop adds nothing.
    for (int i = count - 2; i >= 0; --i) ui_->ListBoxPrecedenti->addItem(FirmwareEntryText(i));
  } else {
    // setChecked does not emit clicked, so CheckUltimaVerClick does not run here and the controls
    // are set by hand.
    ui_->CheckAltriFiles->setChecked(true);
    ui_->CheckUltimaVer->setEnabled(false);
    ui_->CheckPrecedente->setEnabled(false);
    ui_->LabelVersione->hide();
  }
}

TFormSelezioneFirmware::~TFormSelezioneFirmware() = default;

QRadioButton* TFormSelezioneFirmware::CheckUltimaVer() const { return ui_->CheckUltimaVer; }
QLabel* TFormSelezioneFirmware::LabelVersione() const { return ui_->LabelVersione; }
QRadioButton* TFormSelezioneFirmware::CheckPrecedente() const { return ui_->CheckPrecedente; }
QListWidget* TFormSelezioneFirmware::ListBoxPrecedenti() const { return ui_->ListBoxPrecedenti; }
QRadioButton* TFormSelezioneFirmware::CheckAltriFiles() const { return ui_->CheckAltriFiles; }

QString TFormSelezioneFirmware::FirmwareEntryText(int index) const {
  if (!files_ || index < 0 || index >= files_->size()) return {};
  const QFileInfo file(files_->at(index).Path);
  const QString name = file.fileName();
  // For "UpdateKivMA#001007_L01.dll" the ten characters are "001007_L01": 1 and 7 lose their
  // leading zeros, the underscore at position 6 is skipped and "L01" remains. The views point into
  // name, which must outlive them.
  const QStringView code = QStringView(name).mid(name.indexOf(QLatin1Char('#')) + 1, 10);
  return QStringLiteral("%1.%2 %3  %4 %5")
      .arg(qyl::update::DecimalOrZero(code.left(3)))
      .arg(qyl::update::DecimalOrZero(code.mid(3, 3)))
      .arg(code.mid(7, 3))
      .arg(qyl::Text(txFirmwareDateOf))
      .arg(qyl::forms::FormatDateTime(QStringLiteral("ddddd"), file.lastModified()));
}

QString TFormSelezioneFirmware::SelectedFirmwareFile() const {
  const int count = files_ ? static_cast<int>(files_->size()) : 0;
  if (ui_->CheckUltimaVer->isChecked() && count > 0) return files_->at(count - 1).Path;
  if (ui_->CheckPrecedente->isChecked()) {
    // Undoes the constructor's reversed order: with four packages row 0 gives index 2 and row 2
    // gives index 0.
    const int index = count - 2 - ui_->ListBoxPrecedenti->currentRow();
    if (index >= 0 && index < count) return files_->at(index).Path;
  }
  return {};
}

void TFormSelezioneFirmware::CheckUltimaVerClick(QObject* sender) {
  const int choice = qyl::forms::Tag(sender);
  ui_->LabelVersione->setEnabled(choice == fcLatest);
  QListWidget* list = ui_->ListBoxPrecedenti;
  list->setEnabled(choice == fcPrevious);
  // A row already selected is kept; otherwise the first row, the newest of the previous versions,
  // is preselected.
  if (list->isEnabled() && list->selectedItems().isEmpty() && list->count() > 0) {
    list->setCurrentRow(0);
  } else if (!list->isEnabled()) {
    // Clearing both the selection and the current row makes the next switch to the previous
    // versions start at the first row again.
    list->clearSelection();
    list->setCurrentRow(-1);
  }
}

void TFormSelezioneFirmware::showEvent(QShowEvent* event) {
  qyl::datamodule::CentreOnScreen(*this);
  QDialog::showEvent(event);
}
