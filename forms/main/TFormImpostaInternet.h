// The internet settings dialog: whether the on-line update goes through a proxy, its host and
// port. It reads the settings when it is made and stores them on OK; Cancel stores nothing. The
// passive-mode choice is never shown and keeps the stored value.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormImpostaInternet;
}
class TQylRegistryData;

class TFormImpostaInternet : public QDialog {
  Q_OBJECT

 public:
  TFormImpostaInternet(TQylRegistryData& settings, QWidget* owner = nullptr);
  ~TFormImpostaInternet() override;

  Ui::TFormImpostaInternet& Form() { return *ui_; }

  // The host and port are shown exactly while the proxy is ticked.
  void CheckProxyClick();
  void ButtonOkClick();

 private:
  TQylRegistryData& settings_;
  std::unique_ptr<Ui::TFormImpostaInternet> ui_;
};
