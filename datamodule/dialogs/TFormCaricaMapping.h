// The modal dialogs that ask which device of a configuration file goes to which connected device:
// power units, pump modules, probes. Each row is a connected device; its value, picked from a
// read-only list of the file's devices that fit it, is taken at once. OK closes only when every row
// has a value; "Interrompi" cancels the load; "Ignora" (accept the leftovers) stays hidden.
#pragma once

#include <QDialog>
#include <memory>

#include "datamodule/TDeviceMappingModel.h"

namespace Ui {
class TFormCaricaMapping;
}

class TFormCaricaMapping : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kIgnored = 2;  // the dialog's result of ButtonIgnora
  ~TFormCaricaMapping() override;

  // Labels the row's value may take, the empty one first.
  QStringList ListRealDevicesGetPickList(int row) const;
  // The label picked from the row's list becomes its value.
  void ListRealDevicesStringsChange(int row, const QString& label);
  void ButtonOkClick();

 protected:
  struct Texts {
    int caption, explanation, leftTitle, rightTitle;
  };
  TFormCaricaMapping(TDeviceMappingModel& model, const Texts& texts, const QString& explanationName, QWidget* owner);
  void showEvent(QShowEvent* event) override;

 private:
  void FillRows();

  TDeviceMappingModel& model_;
  std::unique_ptr<Ui::TFormCaricaMapping> ui_;
};

class TFormCaricaUP final : public TFormCaricaMapping {
 public:
  TFormCaricaUP(TDeviceMappingModel& model, QWidget* owner);
};

class TFormCaricaPompe final : public TFormCaricaMapping {
 public:
  TFormCaricaPompe(TDeviceMappingModel& model, QWidget* owner);
};

class TFormCaricaSensori final : public TFormCaricaMapping {
 public:
  TFormCaricaSensori(TDeviceMappingModel& model, QWidget* owner);
};

namespace qyl::datamodule {

// Shows the dialog of the model's kind, modal, and gives the user's answer.
TMappingResult RunDeviceMappingDialog(TDeviceMappingModel& model, QWidget* owner);

}  // namespace qyl::datamodule
