/*
 * Answers prompts without a screen: each service call first records what was asked, then takes the
 * front entry of the queue for its kind, or falls back to a default or a cancel when that queue is
 * empty. Messages, questions and scripted dialogs also hold a Box while the test's callback or
 * script runs, so prompts raised from inside see a higher openBoxes_. Queues must therefore be
 * filled before the code under test asks.
 */
#include "prompt/ScriptedPrompt.h"

#include <QDialog>

namespace qyl {

// One of the service's boxes, open for its lifetime: an open prompt to the program, and one that
// the boxes opened meanwhile record as open beneath them.
class ScriptedPrompt::Box {
 public:
  explicit Box(ScriptedPrompt& service) : open_(service.openBoxes_) { ++open_; }
  ~Box() { --open_; }
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

 private:
  const OpenPrompt counted_;
  int& open_;
};

ScriptedPrompt::ScriptedPrompt() { SetPromptService(this); }

ScriptedPrompt::~ScriptedPrompt() { SetPromptService(nullptr); }

void ScriptedPrompt::ShowMessage(PromptIcon icon, const QString& text, const QString& caption) {
  // The count is copied before the Box below raises it, so a message never counts itself; one
  // shown from the callback of a lone question gets openBeneath 1.
  const Shown message{icon, text, caption, 0, openBoxes_};
  messages_.append(message);
  const Box box(*this);
  if (whileShown) whileShown(message);
}

PromptButton ScriptedPrompt::Ask(PromptIcon icon, const QString& text, const QString& caption,
                                 unsigned buttons) {
  return Asked({icon, text, caption, 0, openBoxes_}, buttons);
}

PromptButton ScriptedPrompt::AskWithDefault(PromptIcon icon, const QString& text, const QString& caption,
                                            unsigned buttons, PromptButton defaultButton) {
  // Passing the default as the sole button makes it the fallback in Answer, while a queued answer
  // still wins. A default that is not among the buttons is ignored for the choice.
  return Asked({icon, text, caption, defaultButton, openBoxes_}, buttons & defaultButton ? defaultButton : buttons);
}

PromptButton ScriptedPrompt::Asked(const Shown& question, unsigned buttons) {
  questions_.append(question);
  // Taken before the callback runs, so a question nested in whileAsked uses the next queued
  // answer, not this one.
  const PromptButton answer = Answer(buttons);
  const Box box(*this);
  if (whileAsked) whileAsked(question);
  return answer;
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
  // Removed before the script runs, so a dialog opened by the script meets the next entry. A name
  // mismatch uses up the entry as well.
  dialogScripts_.pop_front();
  if (name != dialog.objectName()) return QDialog::Rejected;
  const Box box(*this);
  script(dialog);
  const int result = dialog.result();
  dialog.hide();
  return result;
}

}  // namespace qyl
