// Base of the modal program dialogs: a tool window whose texts come from the language by id and
// whose panel has the dialogs' blue, its texts lightened to stay readable on it. OK validates: an
// invalid entry shows its error text with the dialog's caption and the dialog stays open with the
// user's values; a valid one is written with the hourglass shown and closes the dialog with
// Accepted. Cancel and Escape write nothing.
#pragma once

#include <QDialog>
#include <span>

#include "forms/common/LanguageRows.h"

class TNauriDataModule;

class TProgramDialog : public QDialog {
  Q_OBJECT

 public:
  // The colour of the dialogs' panels, 0x00BBGGRR.
  static constexpr int kPanelColor = 8148006;

  explicit TProgramDialog(TNauriDataModule& dataModule, QWidget* owner = nullptr);

  TNauriDataModule& DataModule() const { return dataModule_; }
  QString Text(int id) const;
  // Runs OK: validation, then the writes and Accepted.
  void ButtonOkClick();

 protected:
  // The caption and the texts of the named children.
  void SetTexts(int caption, std::span<const qyl::forms::TLanguageRow> rows);
  void PaintPanel(QWidget* panel);
  // Connects the buttons named ButtonOk and ButtonAnnulla.
  void ConnectButtons();
  // The caption of the error box of an invalid entry.
  virtual QString ErrorCaption() const { return windowTitle(); }
  // The text id of what is wrong with the entry, 0 when it is valid.
  virtual int Validate() = 0;
  virtual void Write() = 0;

 private:
  TNauriDataModule& dataModule_;
};
