#include "update/UpdateWindows.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include "prompt/PromptService.h"
#include "texts/TextSource.h"

namespace qyl::update {

namespace {

void MoveCentreTo(QWidget& window, QPoint centre) {
  QRect frame = window.frameGeometry();
  frame.moveCenter(centre);
  window.move(frame.topLeft());
}

const QWidget* ShownMainWindow() {
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && qobject_cast<const QMainWindow*>(window)) return window;
  return nullptr;
}

}  // namespace

void CentreOnScreen(QWidget& window) {
  if (const QScreen* display = window.screen()) MoveCentreTo(window, display->availableGeometry().center());
}

void CentreOnMainWindow(QWidget& window) {
  if (const QWidget* main = ShownMainWindow()) {
    MoveCentreTo(window, main->frameGeometry().center());
  } else {
    CentreOnScreen(window);
  }
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

void ShowError(const QString& text, int caption) {
  qyl::OpenPrompt open;
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, text, qyl::Text(caption));
}

}  // namespace qyl::update
