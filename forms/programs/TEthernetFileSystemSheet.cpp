/*
 * Keeps a sheet of controls in step with the Ethernet module's web port, web password and
 * file-system version, and writes an image file to the module's external memory. FillSheet carries
 * the data items to the controls under an UpdatingGuard, so that a handler it calls does not write
 * back. Password changes run the other way through StorePassword, which stores the encoded text
 * and then fills the sheet again. The image is first decrypted in memory, and the write to the
 * module starts only when that succeeds.
 */
#include "forms/programs/TEthernetFileSystemSheet.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "cipher/FileCipher.h"
#include "data/TMsBaseData.h"
#include "data/TMsDevice.h"
#include "data/TQylDataList.h"
#include "datamodule/ItemInt.h"
#include "datamodule/TNauriDataModule.h"
#include "forms/programs/EthernetSheets.h"
#include "forms/programs/WebPassword.h"
#include "prompt/PromptService.h"
#include "settings/TQylRegistryData.h"
#include "translator/TTranslator.h"
#include "ui_TEthernetFileSystemSheet.h"

using namespace qyl::programs;

namespace {

constexpr int kDefaultWebPort = 80;
// Stands in when the module defines no FileSystemStartPage.
constexpr int kDefaultStartPage = 33;
constexpr int kTextVersionUnknown = 544;
constexpr int kCaptionFileSystem = 546;
constexpr int kTextNoImageFile = 370;
constexpr int kTextImageInvalid = 57;
constexpr int kTextWriteFailed = 61;
constexpr int kTextImageWritten = 55;

}  // namespace

TEthernetFileSystemSheet::TEthernetFileSystemSheet(TPageHost& host, TNauriDataModule& dataModule, QWidget* place)
    : TDevicePage(host, dataModule, place), ui_(std::make_unique<Ui::TEthernetFileSystemSheet>()) {
  ui_->setupUi(this);
  // Digits alone are filtered while typing, so an empty edit or 99999 still passes here; the range
  // is left to the commit.
  static const QRegularExpression kDigits(QStringLiteral("\\d*"));
  ui_->EditPortaIp->setValidator(new QRegularExpressionValidator(kDigits, ui_->EditPortaIp));
  // Kept as a member because FillSheet must hand it the code page again, which may have changed
  // since construction.
  passwordValidator_ = new WebPasswordValidator(CodePage(), ui_->EditWebPassword);
  ui_->EditWebPassword->setValidator(passwordValidator_);
  ui_->ProgressBarFileSystem->setRange(0, 100);
  connect(ui_->EditPortaIp, &QLineEdit::editingFinished, this, &TEthernetFileSystemSheet::EditPortaIpValueChanged);
  qyl::programs::MoveOnWithEnter(*ui_->EditPortaIp);
  connect(ui_->CheckWebPassword, &QCheckBox::clicked, this, &TEthernetFileSystemSheet::CheckWebPasswordClick);
  // Enter emits returnPressed first and editingFinished after it. The first stores the password
  // and refills the edit, so the second normally finds nothing different to store.
  connect(ui_->EditWebPassword, &QLineEdit::returnPressed, this, &TEthernetFileSystemSheet::EditWebPasswordKeyPress);
  connect(ui_->EditWebPassword, &QLineEdit::editingFinished, this, &TEthernetFileSystemSheet::EditWebPasswordExit);
  connect(ui_->ButtonProgrammaFS, &QPushButton::clicked, this, &TEthernetFileSystemSheet::ButtonProgrammaFSClick);
}

TEthernetFileSystemSheet::~TEthernetFileSystemSheet() = default;

int TEthernetFileSystemSheet::CodePage() const { return DataModule().QylDataList->CodePage(); }

void TEthernetFileSystemSheet::FillSheet() {
  {
    // The guard must last until CheckWebPasswordClick has run below; the version label needs no
    // guard.
    UpdatingGuard updating(*this);
    TMsBaseData& port = *Item(DataModule().ModuloEthernet, "EthernetPort");
    const bool hasPort = port.GetDefined();
    ui_->LabelPortaIp->setEnabled(hasPort);
    ui_->EditPortaIp->setEnabled(hasPort);
    // Without a port item the disabled edit shows 80, which is for display only.
    ui_->EditPortaIp->setText(QString::number(hasPort ? ItemInt(port.GetValue()) : kDefaultWebPort));
    passwordValidator_->SetCodePage(CodePage());
    TMsBaseData& password = *Item(DataModule().ModuloEthernet, "WEBPassword");
    // A stored password of blanks alone counts as none and leaves the box unticked.
    const QString stored = password.GetDefined() ? password.GetStringValue().trimmed() : QString();
    ui_->CheckWebPassword->setChecked(!stored.isEmpty());
    ui_->EditWebPassword->setText(DecodeWebPassword(stored, CodePage()));
    // Called for its show and hide part only. Without the guard, an unticked box would store an
    // empty password and call FillSheet again, without end.
    CheckWebPasswordClick();
  }
  TMsBaseData& version = *Item(DataModule().ModuloEthernet, "FileSystemVersion");
  // Elements 0 and 1 are the two halves of the version: 2 and 5 show as "2.5".
  ui_->LabelVersioneAttuale->setText(version.GetDefined()
                                         ? QStringLiteral("%1.%2")
                                               .arg(ItemInt(version.GetVectorElement(0)))
                                               .arg(ItemInt(version.GetVectorElement(1)))
                                         : Text(kTextVersionUnknown));
}

void TEthernetFileSystemSheet::EditPortaIpValueChanged() {
  if (Updating()) return;
  TMsBaseData& port = *Item(DataModule().ModuloEthernet, "EthernetPort");
  // An undefined port has only the default on show, and that must not be written.
  if (port.GetDefined()) qyl::programs::CommitPort(*ui_->EditPortaIp, port);
}

// Expects text that is already encoded. An empty one removes the password, and the refill then
// unticks the box and hides the edit.
void TEthernetFileSystemSheet::StorePassword(const QString& stored) {
  Item(DataModule().ModuloEthernet, "WEBPassword")->SetStringValue(stored);
  FillSheet();
}

// Ticking stores the default password from the registry data and unticking stores an empty one.
// The visibility is set before the guard test because FillSheet relies on it.
void TEthernetFileSystemSheet::CheckWebPasswordClick() {
  const bool on = ui_->CheckWebPassword->isChecked();
  ui_->LabelWebPassword->setVisible(on);
  ui_->EditWebPassword->setVisible(on);
  if (Updating()) return;
  if (!on) return StorePassword(QString());
  const QString defaultPassword = DataModule().QylRegistryData->GetStringData(QStringLiteral("DefaultWebPassword"));
  // validate() takes its text by reference and may change it, so it works on a copy.
  QString checked = defaultPassword;
  int position = 0;
  // A default that the validator does not accept is not stored; the refill takes the tick back.
  if (passwordValidator_->validate(checked, position) != QValidator::Acceptable) return FillSheet();
  StorePassword(EncodeWebPassword(defaultPassword, CodePage()));
}

void TEthernetFileSystemSheet::EditWebPasswordKeyPress() {
  StorePassword(EncodeWebPassword(ui_->EditWebPassword->text(), CodePage()));
  // The refill hides the edit when the password has become empty. isHidden() tells that apart from
  // an edit that is merely on a tab not in front.
  if (!ui_->EditWebPassword->isHidden()) ui_->EditWebPassword->selectAll();
}

void TEthernetFileSystemSheet::EditWebPasswordExit() {
  if (Updating()) return;
  const QString held =
      DecodeWebPassword(Item(DataModule().ModuloEthernet, "WEBPassword")->GetStringValue(), CodePage());
  // Leaving the edit unchanged, or with only blanks added around the password, causes no write.
  if (held != ui_->EditWebPassword->text().trimmed()) EditWebPasswordKeyPress();
}

void TEthernetFileSystemSheet::ShowProgrammingError(const QString& text) {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, text, Text(kCaptionFileSystem));
}

void TEthernetFileSystemSheet::ButtonProgrammaFSClick() {
  const int entry = ui_->ListFileSystem->currentRow();
  // The current row can outlive its selection, so both are tested. The test for -1 comes first
  // because currentItem() is null then.
  if (entry < 0 || entry >= FFileSystemPackages.size() || !ui_->ListFileSystem->currentItem()->isSelected()) return;
  QFile file(FFileSystemPackages[entry]);
  if (!file.exists()) return ShowProgrammingError(Text(kTextNoImageFile) + QStringLiteral(" (FS02)"));
  QByteArray image;
  QBuffer stream(&image);
  stream.open(QIODevice::ReadWrite);
  // The whole image goes to the memory buffer, so a file that cannot be opened or decrypted ends
  // here before the module is touched.
  if (!file.open(QIODevice::ReadOnly) || DecryptFileStream(&file, &stream) != fcOk)
    return ShowProgrammingError(Text(kTextImageInvalid) + QStringLiteral(" (FS03)"));
  file.close();
  // Decrypting leaves the buffer positioned behind the data just written; the write has to read
  // from the start.
  stream.seek(0);
  ui_->ProgressBarFileSystem->setValue(0);
  ui_->ProgressBarFileSystem->show();
  ui_->LabelPosFileSystem->setText(QStringLiteral("0%"));
  ui_->LabelPosFileSystem->show();
  TMsBaseData& startPage = *Item(DataModule().ModuloEthernet, "FileSystemStartPage");
  const int result = DataModule().WriteExtMemoryImage(
      &stream, nullptr, startPage.GetDefined() ? ItemInt(startPage.GetValue()) : kDefaultStartPage);
  // Zero is success; any other result is put into the error message.
  if (result == 0) {
    qyl::Prompt().ShowMessage(qyl::PromptIcon::None, Text(kTextImageWritten), Text(kCaptionFileSystem));
  } else {
    ShowProgrammingError(DataModule().Translator->GetComposedString(kTextWriteFailed, QString::number(result)) +
                         QStringLiteral(" (FS04)"));
  }
  ui_->ProgressBarFileSystem->hide();
  ui_->LabelPosFileSystem->hide();
}

void TEthernetFileSystemSheet::ShowFileSystemProgress(int percent) {
  ui_->ProgressBarFileSystem->setValue(percent);
  ui_->LabelPosFileSystem->setText(QString::number(percent) + QStringLiteral(" %"));
}
