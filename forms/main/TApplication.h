// The program's application object: an exception that reaches the event loop is shown through
// the prompt service and the program goes on.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The application's exception box; an empty text for an object that is no std::exception.
void ShowException(const QString& text);
