// The window that BusWorkInputTest.sh drives with real input on a virtual X display: a button that
// runs a data call through the connection over the fake bus as an operation the user waits for, one
// that runs it as the refresh does (nobody waits for it), a third button, an edit, a Ctrl+Q shortcut
// and a close handler. A call lasts until the script writes "end" on the program's standard input;
// "dialog" opens a modal dialog meanwhile. The program tells on standard output what reaches it:
// every input the window system hands to a window (marked "during" while bus work runs), what
// reaches the controls, and each resize of the window.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QTest>
#include <iostream>
#include <string>

#include "connection/BusWork.h"
#include "connection/TQylMsConnection.h"
#include "tests/components/connection/FakeBus.h"

namespace {

void Say(const QString& line) { std::cout << line.toStdString() << std::endl; }

// Reports the input the window system hands to a window, before any event filter sees it.
class InputReportingApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    if (receiver->isWindowType() && event->spontaneous()) Report(*event);
    return QApplication::notify(receiver, event);
  }

 private:
  static void Report(const QEvent& event) {
    QString what;
    switch (event.type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        what = QKeySequence(static_cast<const QKeyEvent&>(event).key()).toString();
        [[fallthrough]];
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      case QEvent::Close: {
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event.type());
        const char* when = qyl::connection::BusWorkUnderWay() ? "during" : "after";
        Say(QStringLiteral("input %1 %2%3").arg(QLatin1String(type), what.isEmpty() ? QString() : what + ' ',
                                                QLatin1String(when)));
        break;
      }
      default: break;
    }
  }
};

class InputWindow final : public QWidget {
 public:
  InputWindow() {
    setWindowTitle(QStringLiteral("Bus work input"));
    auto* layout = new QHBoxLayout(this);
    for (QPushButton* button : {&read_, &poll_, &other_}) {
      button->setFocusPolicy(Qt::NoFocus);  // the edit keeps the keyboard
      layout->addWidget(button);
    }
    layout->addWidget(&edit_);
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    addAction(quit);
    connect(quit, &QAction::triggered, [] { Say(QStringLiteral("shortcut")); });
    connect(&other_, &QPushButton::clicked, [] { Say(QStringLiteral("clicked")); });
    connect(&edit_, &QLineEdit::textEdited, [](const QString& text) { Say(QStringLiteral("edited ") + text); });
    connect(&read_, &QPushButton::clicked, this, [this] {
      const qyl::connection::UserWait wait;
      Read();
    });
    connect(&poll_, &QPushButton::clicked, this, &InputWindow::Read);
  }

  bool Join() {
    connection_.SetLibraryFolder(QStringLiteral(FAKEBUS_DIR));
    connection_.SetDllName(QStringLiteral("FakeBusV4.dll"));
    if (!connection_.LoadDll()) return false;
    FakeBus& bus = *static_cast<FakeBus*>(connection_.FMsBusComObject());
    bus.devices.push_back(TDeviceProperties{});
    bus.current = 0;
    bus.onData = [this](const FakeDataCall& call, uint8_t*) { return FollowScript() ? call.length : 0; };
    return connection_.ConnectToBus();
  }

  // Where the script clicks, from the window's top left corner.
  void SayPositions() {
    const auto position = [this](const char* name, const QWidget& widget) {
      const QPoint centre = widget.mapTo(this, widget.rect().center());
      Say(QStringLiteral("at %1 %2 %3").arg(QLatin1String(name)).arg(centre.x()).arg(centre.y()));
    };
    position("read", read_);
    position("poll", poll_);
    position("other", other_);
    position("edit", edit_);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    Say(QStringLiteral("close request"));
    event->accept();
  }

  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    Say(QStringLiteral("resized %1 %2").arg(width()).arg(qyl::connection::BusWorkUnderWay() ? "during" : "after"));
  }

 private:
  void Read() {
    const int number = ++calls_;
    Say(QStringLiteral("call %1 started").arg(number));
    uint8_t buffer[4] = {};
    const bool read = connection_.GetData(nullptr, 1, buffer, sizeof buffer, -1);
    Say(QStringLiteral("call %1 ended %2").arg(number).arg(read ? "true" : "false"));
  }

  // On the bus worker: follows the script's lines until "end" (true) or the end of the input.
  bool FollowScript() {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line == "end") return true;
      if (line == "dialog") QMetaObject::invokeMethod(this, &InputWindow::AskForText, Qt::QueuedConnection);
    }
    return false;
  }

  void AskForText() {
    bool accepted = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Bus work dialog"), QStringLiteral("Text:"),
                                               QLineEdit::Normal, QString(), &accepted);
    Say(accepted ? QStringLiteral("dialog accepted ") + text : QStringLiteral("dialog cancelled"));
  }

  QPushButton read_{QStringLiteral("Read")};
  QPushButton poll_{QStringLiteral("Poll")};
  QPushButton other_{QStringLiteral("Other")};
  QLineEdit edit_;
  TQylMsConnection connection_;
  int calls_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  InputReportingApplication application(argc, argv);
  // No blinking text cursor: its repaints would wake the event loop and hide input left waiting.
  QApplication::setCursorFlashTime(0);
  InputWindow window;
  if (!window.Join()) {
    Say(QStringLiteral("no fake bus"));
    return 1;
  }
  window.resize(480, 80);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window, 30000)) return 1;
  window.SayPositions();
  Say(QStringLiteral("ready"));
  return application.exec();
}
