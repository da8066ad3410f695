#include "forms/main/WindowTitleFit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QWidget>

namespace qyl::mainwindow {
namespace {

// Room a title bar takes beside its caption: the window's icon and up to three buttons.
constexpr int kTitleBarExtra = 120;

bool IsTitledWindow(const QWidget& widget) {
  const Qt::WindowType type = widget.windowType();
  return widget.isWindow() && (type == Qt::Dialog || type == Qt::Tool);
}

// The width a window needs for its whole title.
int TitleWidth(const QWidget& window) {
  const QString program = QGuiApplication::applicationDisplayName();
  QString title = window.windowTitle();
  // The caption as Qt hands it to the window manager.
  if (title.isEmpty())
    title = program;
  else if (!program.isEmpty() && title != program)
    title += QStringLiteral(" \u2014 ") + program;
  QFont font = QApplication::font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarExtra;
}

// Widens a shown window whose title would be cut.
void FitTitle(QWidget& window) {
  const int needed = TitleWidth(window);
  if (window.width() < needed) window.resize(std::min(needed, window.maximumWidth()), window.height());
}

// A message box fixes its own size whenever it lays itself out (as it shows, when its text changes),
// from its layout's least size: its button row, which spans the box, asks for the title's width.
void FitTitle(QMessageBox& box) {
  auto* buttons = box.findChild<QDialogButtonBox*>();
  if (!buttons || !box.layout()) return;
  const QMargins margins = box.layout()->contentsMargins();
  buttons->setMinimumWidth(TitleWidth(box) - margins.left() - margins.right());
}

}  // namespace

TWindowTitleFit::TWindowTitleFit(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

bool TWindowTitleFit::eventFilter(QObject* watched, QEvent* event) {
  // A hidden window's new title waits for its show; a message box's is ready before it lays itself
  // out.
  if (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (auto* box = qobject_cast<QMessageBox*>(widget))
      FitTitle(*box);
    else if (widget && widget->isVisible() && IsTitledWindow(*widget))
      FitTitle(*widget);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qyl::mainwindow
