// The system information: a grid of the connected devices with their firmware version, hardware
// code and bus address, one row per main unit, power unit, sensor (a module once per probe row),
// Ethernet module, dosing-pump module (once per pump-module row) and SMS module. Empty while off
// line. The creator shows it modally.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormInfoSistema;
}
class TNauriDataModule;
class TMsDevice;
struct TDeviceProperties;

class TFormInfoSistema : public QDialog {
  Q_OBJECT

 public:
  TFormInfoSistema(TNauriDataModule& dataModule, QWidget* owner = nullptr);
  ~TFormInfoSistema() override;

  Ui::TFormInfoSistema& Form() { return *ui_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void AddDeviceRows();
  void AddRow(const QString& name, const TDeviceProperties& device);

  std::unique_ptr<Ui::TFormInfoSistema> ui_;
  TNauriDataModule& dataModule_;
  int nextRow_ = 1;
};
