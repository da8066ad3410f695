#include "update/UpdateWindows.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "prompt/PromptService.h"
#include "texts/TextSource.h"

namespace qyl::update {

void CentreOnScreen(QWidget& window) {
  if (const QScreen* display = window.screen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(display->availableGeometry().center());
    window.move(frame.topLeft());
  }
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

void ShowError(const QString& text, int caption) {
  qyl::OpenPrompt open;
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, text, qyl::Text(caption));
}

}  // namespace qyl::update
