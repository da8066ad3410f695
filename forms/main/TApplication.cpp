/*
 * Catches exceptions thrown while Qt delivers an event, so that a failing handler does not end the
 * event loop.
 */
#include "forms/main/TApplication.h"

#include <exception>

#include "prompt/PromptService.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    ShowException(QString());
  }
  // Reached only after an exception; the event then counts as not handled.
  return false;
}

void ShowException(const QString& text) {
  qyl::Prompt().ShowMessage(qyl::PromptIcon::Error, text, QGuiApplication::applicationDisplayName());
}
