#include "PromptService.h"

#include "MessageBoxPrompt.h"

namespace qyl {
namespace {
PromptService* installed = nullptr;
}

PromptService& Prompt() {
  static MessageBoxPrompt messageBoxes;
  return installed ? *installed : messageBoxes;
}

void SetPromptService(PromptService* service) { installed = service; }

}  // namespace qyl
