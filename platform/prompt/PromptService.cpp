#include "prompt/PromptService.h"

#include "prompt/MessageBoxPrompt.h"

namespace qyl {
namespace {
PromptService* installed = nullptr;
int openPrompts = 0;
}

PromptButton PromptService::AskWithDefault(PromptIcon icon, const QString& text, const QString& caption,
                                           unsigned buttons, PromptButton) {
  return Ask(icon, text, caption, buttons);
}

QString PromptService::AskFileName(const FileDialogRequest&) { return {}; }

bool PromptService::AskText(const QString&, const QString&, QString&) { return false; }
int PromptService::RunDialog(QDialog&) { return 0; }

PromptService& Prompt() {
  static MessageBoxPrompt messageBoxes;
  return installed ? *installed : messageBoxes;
}

void SetPromptService(PromptService* service) { installed = service; }

OpenPrompt::OpenPrompt() { ++openPrompts; }
OpenPrompt::~OpenPrompt() { --openPrompts; }
int OpenPromptCount() { return openPrompts; }

}  // namespace qyl
