#include "prompt/ScriptedPrompt.h"

namespace qyl {

ScriptedPrompt::ScriptedPrompt() { SetPromptService(this); }

ScriptedPrompt::~ScriptedPrompt() { SetPromptService(nullptr); }

void ScriptedPrompt::ShowMessage(PromptIcon icon, const QString& text, const QString& caption) {
  messages_.append({icon, text, caption});
}

PromptButton ScriptedPrompt::Ask(PromptIcon icon, const QString& text, const QString& caption,
                                 unsigned buttons) {
  questions_.append({icon, text, caption});
  if (!answers_.empty()) {
    const PromptButton answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  for (PromptButton button : {pbOk, pbYes, pbNo, pbCancel})
    if (buttons & button) return button;
  return pbOk;
}

QString ScriptedPrompt::AskFileName(const FileDialogRequest& request) {
  fileDialogs_.append(request);
  if (fileNames_.empty()) return {};
  const QString path = fileNames_.front();
  fileNames_.pop_front();
  return path;
}

}  // namespace qyl
