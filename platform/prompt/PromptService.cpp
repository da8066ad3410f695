#include "PromptService.h"

#include "MessageBoxPrompt.h"

namespace qyl {
namespace {
PromptService* installed = nullptr;
}

QString PromptService::AskFileName(const FileDialogRequest&) { return {}; }

PromptService& Prompt() {
  static MessageBoxPrompt messageBoxes;
  return installed ? *installed : messageBoxes;
}

void SetPromptService(PromptService* service) { installed = service; }

}  // namespace qyl
