// The Ethernet module's web access (TabFileSystem): the web server's port, the password that
// protects remote changes (written as soon as it is entered) and the version of the web file
// system. Programming a file-system image from the list works as designed, but nothing fills the
// list or shows it: the module update writes the image.
#pragma once

#include <QStringList>
#include <memory>

#include "forms/common/TDevicePage.h"

namespace Ui {
class TEthernetFileSystemSheet;
}
class TMsBaseData;
namespace qyl::programs {
class WebPasswordValidator;
}

class TEthernetFileSystemSheet : public TDevicePage {
  Q_OBJECT

 public:
  TEthernetFileSystemSheet(TPageHost& host, TNauriDataModule& dataModule, QWidget* place);
  ~TEthernetFileSystemSheet() override;

  Ui::TEthernetFileSystemSheet& Form() { return *ui_; }

  // The port typed, written when the edit is left or Enter is pressed, when it is 1..65535 and
  // differs from the module's; any other value shows the module's port again.
  void EditPortaIpValueChanged();
  void CheckWebPasswordClick();
  void EditWebPasswordKeyPress();
  void EditWebPasswordExit();
  void ButtonProgrammaFSClick();
  // The progress of an image being written, in percent.
  void ShowFileSystemProgress(int percent);

  // The image file of each entry of ListFileSystem, in the same order.
  QStringList FFileSystemPackages;

 public slots:
  // Fills the sheet from the data module (TabFileSystemShow); writes nothing.
  void FillSheet();

 private:
  int CodePage() const;
  void StorePassword(const QString& stored);
  void ShowProgrammingError(const QString& text);

  std::unique_ptr<Ui::TEthernetFileSystemSheet> ui_;
  qyl::programs::WebPasswordValidator* passwordValidator_;
};
