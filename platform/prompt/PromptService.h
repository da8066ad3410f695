// The one way the program shows message boxes, asks questions, asks for file names and runs modal dialogs. The program uses the
// QMessageBox service; tests install a ScriptedPrompt so that nothing waits for a person.
#pragma once

#include <QString>

class QDialog;

namespace qyl {

enum class PromptIcon { None, Information, Warning, Error, Question };

// Buttons of a question and the answer given; a set of buttons is an OR of the values.
enum PromptButton : unsigned { pbOk = 1, pbCancel = 2, pbYes = 4, pbNo = 8 };

// A file dialog: open or save, its title, filters ("Texts (*.txt);;Pictures (*.bmp *.jpg)") and
// the one it starts with (from 0), start folder, suffix added to a name typed without one when the
// chosen filter names no single extension, and the name it starts with.
struct FileDialogRequest {
  enum Kind { Open, Save };
  Kind kind = Open;
  QString title;
  QString filter;
  int filterIndex = 0;
  QString folder;
  QString defaultSuffix;
  QString fileName;
  bool overwritePrompt = true;  // Save: ask before replacing a file
};

// The chosen file's path, empty when the user cancelled, and the filter chosen (from 0).
struct FileDialogAnswer {
  QString fileName;
  int filterIndex = 0;
};

// The suffix a file dialog adds to a name typed without one while that filter is chosen: the
// filter's extension when its first pattern names one ("*.bmp"), else the request's default.
QString SuffixForFilter(const FileDialogRequest& request, int filterIndex);
// The name with that suffix when its file name has no suffix of its own.
QString WithSuffix(const QString& fileName, const QString& suffix);

class PromptService {
 public:
  virtual ~PromptService() = default;
  virtual void ShowMessage(PromptIcon icon, const QString& text, const QString& caption) = 0;
  // Returns the button chosen, one of `buttons`.
  virtual PromptButton Ask(PromptIcon icon, const QString& text, const QString& caption,
                           unsigned buttons) = 0;
  // The same with the button that Enter chooses, such as No before a deletion. A service
  // without default buttons asks as Ask does.
  virtual PromptButton AskWithDefault(PromptIcon icon, const QString& text, const QString& caption,
                                      unsigned buttons, PromptButton defaultButton);
  // The chosen file and filter; the name gets the chosen filter's suffix when typed without one.
  // A service without file dialogs cancels every one.
  virtual FileDialogAnswer AskFileName(const FileDialogRequest& request);
  // A line of text, starting from `value`; false when the user cancelled, and `value` unchanged.
  // A service without text input cancels every one.
  virtual bool AskText(const QString& caption, const QString& prompt, QString& value);
  // Runs a modal dialog to its end and returns its result (QDialog::Accepted or Rejected). A
  // service without dialogs rejects every one.
  virtual int RunDialog(QDialog& dialog);
};

// The service in use: the one installed last, else the message-box service.
PromptService& Prompt();
// Installs a service (not owned); null goes back to the message-box service.
void SetPromptService(PromptService* service);

// Counts the prompts and modal dialogs open for its lifetime: work that waits for an idle moment
// waits while any is open (their event loops run it otherwise).
class OpenPrompt {
 public:
  OpenPrompt();
  ~OpenPrompt();
  OpenPrompt(const OpenPrompt&) = delete;
  OpenPrompt& operator=(const OpenPrompt&) = delete;
};
int OpenPromptCount();

}  // namespace qyl
