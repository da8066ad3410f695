/*
 * Turns prompt requests into modal Qt dialogs and their results back into the program's own
 * values. Each dialog lives on the stack, except the one a caller hands to RunDialog, and an
 * OpenPrompt is held around exec(), whose event loop keeps running other work meanwhile. One table
 * links the program's button flags, Qt's buttons and the caption numbers, and is used in both
 * directions: to build a box and to read its answer.
 */
#include "prompt/MessageBoxPrompt.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>

#include "texts/TextSource.h"

namespace qyl {
namespace {

QMessageBox::Icon ToQt(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    // Leaves the switch for the NoIcon below, which also serves a value outside the enum.
    case PromptIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Each button with the number of its caption in the language tables.
struct ButtonPair {
  PromptButton ours;
  QMessageBox::StandardButton qt;
  int text;
};
// A flag without a row here would get no button in a question box and could not be recognised as
// its answer.
constexpr ButtonPair kButtons[] = {{pbOk, QMessageBox::Ok, 183},
                                   {pbCancel, QMessageBox::Cancel, 184},
                                   {pbYes, QMessageBox::Yes, 496},
                                   {pbNo, QMessageBox::No, 497}};

// A button's caption in the program's language with its first letter as the access key; empty
// where the tables have no text, and the button then keeps Qt's own caption.
QString ButtonCaption(PromptButton ours) {
  for (const ButtonPair& pair : kButtons)
    if (pair.ours == ours) {
      const QString caption = Text(pair.text);
      // An empty caption is returned without the ampersand, because a lone "&" would pass the
      // callers' test for empty and replace Qt's caption. "Cancel" becomes "&Cancel", reached with
      // Alt+C.
      return caption.isEmpty() ? caption : QLatin1Char('&') + caption;
    }
  return {};
}

// Runs over the whole table; button() returns null for those the box does not have.
void CaptionButtons(QMessageBox& box) {
  for (const ButtonPair& pair : kButtons)
    if (QAbstractButton* button = box.button(pair.qt))
      if (const QString caption = ButtonCaption(pair.ours); !caption.isEmpty()) button->setText(caption);
}

QMessageBox::StandardButton ToQt(PromptButton button) {
  for (const ButtonPair& pair : kButtons)
    if (pair.ours == button) return pair.qt;
  // NoButton tells AskQuestion to leave the default to the box.
  return QMessageBox::NoButton;
}

// A question box; Enter chooses `defaultButton`, or the box's own choice for NoButton.
PromptButton AskQuestion(PromptIcon icon, const QString& text, const QString& caption, unsigned buttons,
                         QMessageBox::StandardButton defaultButton) {
  // A set of 12, pbYes | pbNo, gives the box Yes and No.
  QMessageBox::StandardButtons qtButtons;
  for (const ButtonPair& pair : kButtons)
    if (buttons & pair.ours) qtButtons |= pair.qt;
  QMessageBox box(ToQt(icon), caption, text, qtButtons);
  CaptionButtons(box);
  // A default that is not among the buttons shown is ignored.
  if (defaultButton != QMessageBox::NoButton && qtButtons.testFlag(defaultButton)) box.setDefaultButton(defaultButton);
  const OpenPrompt open;
  // For standard buttons exec() returns the button's own value, which the table turns back into a
  // flag.
  const int chosen = box.exec();
  for (const ButtonPair& pair : kButtons)
    if (chosen == pair.qt) return pair.ours;
  // Reached when the result matches no row. Cancel is preferred, then No, so that an unclear end
  // does not count as consent: for Yes and No the answer is pbNo.
  return (buttons & pbCancel) ? pbCancel : (buttons & pbNo) ? pbNo : pbOk;
}

}  // namespace

void MessageBoxPrompt::ShowMessage(PromptIcon icon, const QString& text, const QString& caption) {
  QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok);
  CaptionButtons(box);
  const OpenPrompt open;
  box.exec();
}

PromptButton MessageBoxPrompt::Ask(PromptIcon icon, const QString& text, const QString& caption,
                                   unsigned buttons) {
  return AskQuestion(icon, text, caption, buttons, QMessageBox::NoButton);
}

PromptButton MessageBoxPrompt::AskWithDefault(PromptIcon icon, const QString& text, const QString& caption,
                                              unsigned buttons, PromptButton defaultButton) {
  return AskQuestion(icon, text, caption, buttons, ToQt(defaultButton));
}

// The suffix added to a typed name follows the filter chosen, so the name the dialog asks about
// before replacing a file is the name written.
FileDialogAnswer MessageBoxPrompt::AskFileName(const FileDialogRequest& request) {
  const bool save = request.kind == FileDialogRequest::Save;
  QFileDialog dialog(nullptr, request.title, request.folder, request.filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  const QStringList filters = dialog.nameFilters();
  // Keeps the dialog's default suffix in step with the filter. An index outside the list gives the
  // request's own default suffix.
  const auto chooseFilter = [&](int index) { dialog.setDefaultSuffix(SuffixForFilter(request, index)); };
  // The dialog starts on its first filter, so index 0 needs no call.
  if (request.filterIndex > 0 && request.filterIndex < filters.size()) dialog.selectNameFilter(filters[request.filterIndex]);
  chooseFilter(request.filterIndex);
  // The signal carries the filter's text, which is turned back into its index for SuffixForFilter.
  // The lambda refers to local variables, so it relies on the signal coming while exec() runs.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&](const QString& filter) { chooseFilter(int(filters.indexOf(filter))); });
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  const OpenPrompt open;
  // A cancelled dialog reports the requested filter unchanged beside the empty name.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {{}, request.filterIndex};
  // indexOf gives -1 for a filter that is not in the list; the answer is then 0.
  return {dialog.selectedFiles().constFirst(), std::max(int(filters.indexOf(dialog.selectedNameFilter())), 0)};
}

bool MessageBoxPrompt::AskText(const QString& caption, const QString& prompt, QString& value) {
  QInputDialog dialog;
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(value);
  // Without a text in the tables the button keeps Qt's caption, as in the message boxes.
  if (const QString ok = ButtonCaption(pbOk); !ok.isEmpty()) dialog.setOkButtonText(ok);
  if (const QString cancel = ButtonCaption(pbCancel); !cancel.isEmpty()) dialog.setCancelButtonText(cancel);
  const OpenPrompt open;
  if (dialog.exec() != QDialog::Accepted) return false;
  // Written only after acceptance, so cancelling leaves the caller's text alone.
  value = dialog.textValue();
  return true;
}

// The dialog stays the caller's; this adds only the count of open prompts around its event loop.
int MessageBoxPrompt::RunDialog(QDialog& dialog) {
  const OpenPrompt open;
  return dialog.exec();
}

}  // namespace qyl
