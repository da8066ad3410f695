// Prompt service of the program: modal QMessageBox, QFileDialog and QInputDialog windows, and the
// program's dialogs.
#pragma once

#include "prompt/PromptService.h"

namespace qyl {

class MessageBoxPrompt : public PromptService {
 public:
  void ShowMessage(PromptIcon icon, const QString& text, const QString& caption) override;
  PromptButton Ask(PromptIcon icon, const QString& text, const QString& caption,
                   unsigned buttons) override;
  PromptButton AskWithDefault(PromptIcon icon, const QString& text, const QString& caption,
                              unsigned buttons, PromptButton defaultButton) override;
  FileDialogAnswer AskFileName(const FileDialogRequest& request) override;
  bool AskText(const QString& caption, const QString& prompt, QString& value) override;
  int RunDialog(QDialog& dialog) override;
};

}  // namespace qyl
