// Prompt service for tests: records every message, question, file dialog, text input and modal
// dialog and answers them from a script given in advance. Installs itself for its lifetime. While
// the test looks at a message, a question or a dialog, that box counts as open (OpenPromptCount),
// as one on the screen does.
#pragma once

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>

#include "prompt/PromptService.h"

namespace qyl {

class ScriptedPrompt : public PromptService {
 public:
  struct Shown {
    PromptIcon icon;
    QString text;
    QString caption;
    unsigned defaultButton = 0;  // questions asked with a default button
    int openBeneath = 0;         // the service's boxes still open when this one opened
  };
  struct TextRequest {
    QString caption;
    QString prompt;
    QString value;  // the text the input started from
  };

  ScriptedPrompt();
  ~ScriptedPrompt() override;
  ScriptedPrompt(const ScriptedPrompt&) = delete;
  ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

  // Answers for the coming questions, in order; without one a question gets its default button,
  // else its first.
  void QueueAnswer(PromptButton answer) { answers_.push_back(answer); }
  // Names the coming file dialogs return, in order, each chosen with a filter (from 0; -1 keeps the
  // one the dialog starts with); without one a dialog is cancelled. As in the dialog, a name
  // without a suffix gets the chosen filter's.
  void QueueFileName(const QString& path, int filterIndex = -1) { fileNames_.push_back({path, filterIndex}); }
  const QList<FileDialogRequest>& FileDialogs() const { return fileDialogs_; }
  // Texts the coming text inputs return, in order; without one an input is cancelled.
  void QueueText(const QString& text) { texts_.push_back(text); }
  const QList<TextRequest>& TextInputs() const { return textInputs_; }
  // Scripts for the coming modal dialogs, in order, each for the dialog of that objectName: it
  // presses what a user would, as often as it likes. The dialog's result when the script ends is
  // the answer, so one left open counts as cancelled. A dialog without its script is cancelled.
  using DialogScript = std::function<void(QDialog& dialog)>;
  void QueueDialog(const QString& objectName, DialogScript script) {
    dialogScripts_.emplace_back(objectName, std::move(script));
  }
  // The objectNames of the dialogs run, in order.
  const QStringList& Dialogs() const { return dialogs_; }
  const QList<Shown>& Messages() const { return messages_; }
  // What the test looks at, or lets happen, while a message box would be up.
  std::function<void(const Shown& message)> whileShown;
  const QList<Shown>& Questions() const { return questions_; }
  // The same while a question would be up, before its answer is given.
  std::function<void(const Shown& question)> whileAsked;

  void ShowMessage(PromptIcon icon, const QString& text, const QString& caption) override;
  PromptButton Ask(PromptIcon icon, const QString& text, const QString& caption,
                   unsigned buttons) override;
  PromptButton AskWithDefault(PromptIcon icon, const QString& text, const QString& caption,
                              unsigned buttons, PromptButton defaultButton) override;
  FileDialogAnswer AskFileName(const FileDialogRequest& request) override;
  bool AskText(const QString& caption, const QString& prompt, QString& value) override;
  int RunDialog(QDialog& dialog) override;

 private:
  class Box;
  // Records the question and takes its answer, then lets `whileAsked` run while it is up.
  PromptButton Asked(const Shown& question, unsigned buttons);
  // The next queued answer, else the first of `buttons`.
  PromptButton Answer(unsigned buttons);

  std::deque<PromptButton> answers_;
  std::deque<FileDialogAnswer> fileNames_;
  std::deque<std::pair<QString, DialogScript>> dialogScripts_;
  QStringList dialogs_;
  QList<FileDialogRequest> fileDialogs_;
  std::deque<QString> texts_;
  QList<TextRequest> textInputs_;
  QList<Shown> messages_;
  QList<Shown> questions_;
  int openBoxes_ = 0;
};

}  // namespace qyl
