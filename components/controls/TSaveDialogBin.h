// A save dialog for a binary file with an address range: Qt's own file dialog, enlarged by a
// strip that holds the "from" and "to" address edits under the file-type box.
#pragma once

#include <QFileDialog>
#include <QFrame>
#include <QLabel>

#include "controls/TNumericEdit.h"

class TSaveDialogBin : public QFileDialog {
  Q_OBJECT
  Q_PROPERTY(int FromAddress MEMBER FromAddress)
  Q_PROPERTY(int ToAddress MEMBER ToAddress)
  Q_PROPERTY(int MaxAddress MEMBER MaxAddress)

 public:
  explicit TSaveDialogBin(QWidget* owner = nullptr);

  // Runs the dialog; true when the user chose a file. The addresses are read back either way.
  bool Execute();
  bool Execute(QWidget* parent);

  TNumericEdit* FromEdit() const { return fromEdit_; }
  TNumericEdit* ToEdit() const { return toEdit_; }

  int FromAddress = 0;
  int ToAddress = 0;
  int MaxAddress = 0;  // the upper limit of both edits (0: none)

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void AddStrip();
  void PlaceStrip();

  QFrame* panel_;
  TNumericEdit* fromEdit_;
  TNumericEdit* toEdit_;
  QLabel* fromLabel_;
  QLabel* toLabel_;
  bool stripAdded_ = false;
};
