// The choice of the languages to program: one box per language of the package. How many may be
// ticked depends on the controller's hardware class (the high four bits of its hardware code):
// class 0 takes one or two (a third tick is taken back, OK with none or more asks again), class 2
// at least one, any other class one or two. OK, Esc and the window's close all go through
// FormCloseQuery.
#pragma once

#include <QDialog>
#include <memory>

class QListWidget;
class QListWidgetItem;

namespace Ui {
class TFormProgLingue;
}

class TFormProgLingue : public QDialog {
  Q_OBJECT

 public:
  // hardwareCode: the main unit's, -1 when none is known.
  TFormProgLingue(QWidget* owner, int hardwareCode);
  ~TFormProgLingue() override;

  QListWidget* CheckListBoxLingue() const;
  // A box for the language, ticked when the controller holds it. The limit on ticks is the
  // user's: filling never takes a tick back.
  void AddLanguage(const QString& name, bool held);
  void FormCloseQuery(bool& canClose);
  void CheckListBoxLingueClickCheck(QListWidgetItem* item);

  // Every way out (OK, Esc, the window's close) ends here.
  void done(int result) override;

 private:
  int CheckedCount() const;

  std::unique_ptr<Ui::TFormProgLingue> ui_;
  int hardwareClass_;
};
