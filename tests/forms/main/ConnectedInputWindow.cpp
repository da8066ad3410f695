// The program as its entry starts it, for ConnectedInputTest.sh to drive with real input on a
// virtual X display. The script asks on standard input where to click, and the program tells on
// standard output: "answer N X Y" to the N-th question "at NAME" (the screen position of the middle
// of the visible control, menu entry or tool button of that object name, or of the button of that
// text in the open box; "none" while there is none), "answer N NAME" to "focus" (the object name
// of the control with the keyboard), "answer N yes" to "busy" while the busy cursor shows,
// "toggled NAME STATE" for each toggle of a button it was asked to "watch", and "dialog shown
// CLASS" / "dialog hidden CLASS" as boxes and dialogs come and go.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <iostream>
#include <optional>
#include <unistd.h>

#include "datamodule/TNauriDataModule.h"
#include "forms/main/DataModuleLink.h"
#include "forms/main/TApplication.h"
#include "forms/main/TFormMainKiv.h"
#include "texts/TextSource.h"
#include "translator/TTranslator.h"

namespace {

void Say(const QString& line) { std::cout << line.toStdString() << std::endl; }

QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// Where a click hits the control: a check box takes it on its box and text only.
QPoint Middle(const QWidget& widget) {
  if (const auto* check = qobject_cast<const QCheckBox*>(&widget)) {
    QStyleOptionButton option;
    option.initFrom(check);
    return check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check).center();
  }
  return widget.rect().center();
}

// The middle of what the name stands for, on the screen.
std::optional<QPoint> Position(const QString& name) {
  const auto shown = [](const QWidget* widget) { return widget && widget->isVisible() && widget->window()->isVisible(); };
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    for (QWidget* widget : top->findChildren<QWidget*>(name))
      if (shown(widget)) return widget->mapToGlobal(Middle(*widget));
    for (auto* button : top->findChildren<QToolButton*>())
      if (shown(button) && button->defaultAction() && button->defaultAction()->objectName() == name)
        return button->mapToGlobal(button->rect().center());
    for (auto* bar : top->findChildren<QMenuBar*>())
      for (QAction* action : bar->actions())
        if (shown(bar) && action->menu() && action->menu()->objectName() == name)
          return bar->mapToGlobal(bar->actionGeometry(action).center());
    if (auto* menu = qobject_cast<QMenu*>(top))
      for (QAction* action : menu->actions())
        if (action->objectName() == name) return menu->mapToGlobal(menu->actionGeometry(action).center());
  }
  if (QWidget* box = QApplication::activeModalWidget())
    for (auto* button : box->findChildren<QAbstractButton*>())
      if (shown(button) && Plain(button->text()) == name) return button->mapToGlobal(button->rect().center());
  return std::nullopt;
}

void Watch(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* button : top->findChildren<QAbstractButton*>(name)) {
      QObject::connect(button, &QAbstractButton::toggled, [name](bool on) {
        Say(QStringLiteral("toggled %1 %2").arg(name, on ? "true" : "false"));
      });
      Say(QStringLiteral("watching ") + name);
      return;
    }
  Say(QStringLiteral("watching none"));
}

// Each answer to "at", "focus" and "busy" carries the number of the question, counted from 1.
void Answer(const QString& line) {
  static int asked = 0;
  const QString command = line.section(QLatin1Char(' '), 0, 0);
  const QString name = line.section(QLatin1Char(' '), 1);
  if (command == QLatin1String("at")) {
    const std::optional<QPoint> at = Position(name);
    Say(QStringLiteral("answer %1 %2").arg(++asked).arg(at ? QStringLiteral("%1 %2").arg(at->x()).arg(at->y()) : "none"));
  } else if (command == QLatin1String("focus")) {
    const QWidget* focus = QApplication::focusWidget();
    Say(QStringLiteral("answer %1 %2").arg(++asked).arg(focus ? focus->objectName() : QStringLiteral("none")));
  } else if (command == QLatin1String("busy")) {
    Say(QStringLiteral("answer %1 %2").arg(++asked).arg(QApplication::overrideCursor() ? "yes" : "no"));
  } else if (command == QLatin1String("watch")) {
    Watch(name);
  }
}

// Tells when a box or dialog shows or hides.
class DialogReport final : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && qobject_cast<QDialog*>(object) &&
        static_cast<QWidget*>(object)->isWindow())
      Say(QStringLiteral("dialog %1 %2")
              .arg(event->type() == QEvent::Show ? "shown" : "hidden", QLatin1String(object->metaObject()->className())));
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  DialogReport dialogs;
  application.installEventFilter(&dialogs);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&input, &pending] {
    char bytes[256];
    const ssize_t read = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (read <= 0) {
      input.setEnabled(false);
      return;
    }
    pending.append(bytes, read);
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
      Answer(QString::fromUtf8(pending.left(end)));
  });
  TDataModuleLink link;
  TNauriDataModule dataModule(link, link);
  qyl::SetTextSource(dataModule.Translator);
  TFormMainKiv window(dataModule);
  window.showMaximized();
  return application.exec();
}
