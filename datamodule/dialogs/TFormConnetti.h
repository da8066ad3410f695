// The wait box shown while the system is connected and its data read, and while firmware is
// updated: a tool window with one centred line of text. The creator sets the caption and the
// text, shows it without waiting and deletes it when done.
#pragma once

#include <QDialog>
#include <memory>

class QLabel;

namespace Ui {
class TFormConnetti;
}

class TFormConnetti : public QDialog {
  Q_OBJECT

 public:
  explicit TFormConnetti(QWidget* parent = nullptr);
  ~TFormConnetti() override;

  QLabel* LabelAttesa() const;
  // Puts the box in the middle of the screen it is on; showing it does so.
  void CentreOnScreen();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TFormConnetti> ui_;
};
