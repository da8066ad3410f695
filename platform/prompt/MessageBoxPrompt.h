// Prompt service of the program: modal QMessageBox and QFileDialog windows, and the program's dialogs.
#pragma once

#include "prompt/PromptService.h"

namespace qyl {

class MessageBoxPrompt : public PromptService {
 public:
  void ShowMessage(PromptIcon icon, const QString& text, const QString& caption) override;
  PromptButton Ask(PromptIcon icon, const QString& text, const QString& caption,
                   unsigned buttons) override;
  QString AskFileName(const FileDialogRequest& request) override;
  int RunDialog(QDialog& dialog) override;
};

}  // namespace qyl
