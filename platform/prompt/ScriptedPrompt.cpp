#include "prompt/ScriptedPrompt.h"

#include <QDialog>

namespace qyl {

ScriptedPrompt::ScriptedPrompt() { SetPromptService(this); }

ScriptedPrompt::~ScriptedPrompt() { SetPromptService(nullptr); }

void ScriptedPrompt::ShowMessage(PromptIcon icon, const QString& text, const QString& caption) {
  messages_.append({icon, text, caption});
  if (whileShown) whileShown(messages_.constLast());
}

PromptButton ScriptedPrompt::Ask(PromptIcon icon, const QString& text, const QString& caption,
                                 unsigned buttons) {
  questions_.append({icon, text, caption});
  return Answer(buttons);
}

PromptButton ScriptedPrompt::AskWithDefault(PromptIcon icon, const QString& text, const QString& caption,
                                            unsigned buttons, PromptButton defaultButton) {
  questions_.append({icon, text, caption, defaultButton});
  return Answer(buttons & defaultButton ? defaultButton : buttons);
}

PromptButton ScriptedPrompt::Answer(unsigned buttons) {
  if (!answers_.empty()) {
    const PromptButton answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  for (PromptButton button : {pbOk, pbYes, pbNo, pbCancel})
    if (buttons & button) return button;
  return pbOk;
}

FileDialogAnswer ScriptedPrompt::AskFileName(const FileDialogRequest& request) {
  fileDialogs_.append(request);
  if (fileNames_.empty()) return {{}, request.filterIndex};
  FileDialogAnswer answer = fileNames_.front();
  fileNames_.pop_front();
  if (answer.filterIndex < 0) answer.filterIndex = request.filterIndex;
  answer.fileName = WithSuffix(answer.fileName, SuffixForFilter(request, answer.filterIndex));
  return answer;
}

bool ScriptedPrompt::AskText(const QString& caption, const QString& prompt, QString& value) {
  textInputs_.append({caption, prompt, value});
  if (texts_.empty()) return false;
  value = texts_.front();
  texts_.pop_front();
  return true;
}

int ScriptedPrompt::RunDialog(QDialog& dialog) {
  dialogs_.append(dialog.objectName());
  dialog.setResult(QDialog::Rejected);
  if (dialogScripts_.empty()) return QDialog::Rejected;
  auto [name, script] = std::move(dialogScripts_.front());
  dialogScripts_.pop_front();
  if (name != dialog.objectName()) return QDialog::Rejected;
  script(dialog);
  const int result = dialog.result();
  dialog.hide();
  return result;
}

}  // namespace qyl
