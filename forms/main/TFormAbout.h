// The about box: the product title, the program's version, the bus library's version and the
// maker's copyright, web and mail lines. The creator shows it modally.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormAbout;
}
class TQylMsConnection;

class TFormAbout : public QDialog {
  Q_OBJECT

 public:
  // Reads the bus library's version through the connection, loading the library for that alone
  // when it is not loaded yet.
  TFormAbout(TQylMsConnection& connection, QWidget* owner = nullptr);
  ~TFormAbout() override;

  Ui::TFormAbout& Form() { return *ui_; }

  // The desktop opens the web address, or a new mail to the address.
  void LabelLinkClick();
  void LabelMailClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ShowLibraryVersion(TQylMsConnection& connection);

  std::unique_ptr<Ui::TFormAbout> ui_;
};
