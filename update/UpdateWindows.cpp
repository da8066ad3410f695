/*
 * Places update windows, shows the wait cursor for a scope and reports errors. Centring looks for
 * the main window afresh on each call, so it follows whether one is visible at that moment.
 */
#include "update/UpdateWindows.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

#include "datamodule/dialogs/CentreOnScreen.h"
#include "prompt/PromptService.h"
#include "texts/TextSource.h"

namespace qyl::update {

namespace {

const QWidget* ShownMainWindow() {
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && qobject_cast<const QMainWindow*>(window)) return window;
  return nullptr;
}

}  // namespace

void CentreOnMainWindow(QWidget& window) {
  // The frame geometry includes the title bar and borders, so the centre is that of the whole
  // window.
  if (const QWidget* main = ShownMainWindow()) {
    qyl::datamodule::CentreAt(window, main->frameGeometry().center());
  } else {
    qyl::datamodule::CentreOnScreen(window);
  }
}

// Qt stacks override cursors, so nested objects work as long as each one pops exactly once; a copy
// would pop twice.
BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

void ShowError(const QString& text, int caption) {
  qyl::OpenPrompt open;
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, text, qyl::Text(caption));
}

}  // namespace qyl::update
