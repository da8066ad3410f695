// The choice of the controller's current language among those just programmed; a double click
// chooses as OK does.
#pragma once

#include <QDialog>
#include <memory>

class QListWidget;
class QListWidgetItem;

namespace Ui {
class TFormSelezionaLingua;
}

class TFormSelezionaLingua : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSelezionaLingua(QWidget* owner);
  ~TFormSelezionaLingua() override;

  QListWidget* ListBoxLingua() const;
  void ListBoxLinguaDblClick(QListWidgetItem* item);

 private:
  std::unique_ptr<Ui::TFormSelezionaLingua> ui_;
};
