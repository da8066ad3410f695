// The choice of the controller package: the latest version, or one of the previous ones newest
// first. A tool window without close button, centred on the screen; the caller shows it modally
// and keeps the package list it was given for the dialog's life.
#pragma once

#include <QDialog>
#include <memory>

#include "update/UpdatePackages.h"

class QLabel;
class QListWidget;
class QRadioButton;

namespace Ui {
class TFormSelezioneFirmware;
}

class TFormSelezioneFirmware : public QDialog {
  Q_OBJECT

 public:
  // files: the packages of every version, sorted by path (FindUpdatePackages).
  TFormSelezioneFirmware(QWidget* owner, const TUpdatePackageList* files);
  ~TFormSelezioneFirmware() override;

  QRadioButton* CheckUltimaVer() const;
  QLabel* LabelVersione() const;
  QRadioButton* CheckPrecedente() const;
  QListWidget* ListBoxPrecedenti() const;
  QRadioButton* CheckAltriFiles() const;

  // "1.7 L01  <date word> <short date>" for item index of the list; empty out of range.
  QString FirmwareEntryText(int index) const;
  // After OK: the latest package, the chosen previous one, or empty.
  QString SelectedFirmwareFile() const;
  // Shared by the three radio buttons: the sender's Tag picks what is enabled.
  void CheckUltimaVerClick(QObject* sender);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TFormSelezioneFirmware> ui_;
  const TUpdatePackageList* files_;
};
